// What opening a folder reads: the folder tree lists folders and reads no
// file, the browser reads the pictures of the folder it shows and nothing
// else. Every read is seen through inotify watches on the folders around.

#include "library/ui/diskthumbmanager.h"
#include "library/ui/foldertree.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileSystemModel>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using namespace lumvane;

namespace {

// Files opened or read inside the watched folders (folders themselves left out).
class ReadWatch {
public:
    explicit ReadWatch(const QStringList& folders) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const QString& folder : folders)
            folders_[::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS)] = folder;
    }
    ~ReadWatch() { ::close(fd_); }
    bool ok() const { return fd_ >= 0 && !folders_.contains(-1); }

    // Every file read since the last call, once each.
    QStringList take()
    {
        QStringList files;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0 && !(e->mask & IN_ISDIR)) {
                    const QString path = folders_.value(e->wd) + "/" + QString::fromUtf8(e->name);
                    if (!files.contains(path))
                        files << path;
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
        return files;
    }

private:
    int fd_;
    QMap<int, QString> folders_;
};

// Files whose names do not tell their kind, so that guessing one means
// reading them.
void writeUntypedFiles(const QString& folder)
{
    test::writeBytes(folder + "/data", QByteArray("\x7f\x01\x02\x03 some bytes"));
    test::writeBytes(folder + "/.settings", "key=value\n");
    test::writeBytes(folder + "/tool.py", "print('hello')\n");
}

} // namespace

TEST(FolderReads, OpeningAFolderReadsNoFileOutsideItAndOnlyItsPictures)
{
    const QString root = test::freshDir("reads");
    const QString a = root + "/a", b = a + "/b", start = b + "/start", other = a + "/other";
    for (const QString& folder : {root, a, b, start, other})
        writeUntypedFiles(folder);
    for (const QString& folder : {root, a, b})
        test::writeJpeg(folder + "/outside.jpg", 40, 30);
    test::writeJpeg(start + "/one.jpg", 40, 30);
    test::writeJpeg(start + "/two.jpg", 30, 40);
    test::writeJpeg(other + "/three.jpg", 40, 30);
    ReadWatch watch({root, a, b, start, other});
    ASSERT_TRUE(watch.ok());

    // The program starts in the folder it is started from.
    ScriptedPrompts prompts;
    TForm1 form;
    const QString savedCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start));
    form.InitMainWindow({});
    QDir::setCurrent(savedCurrent);
    tfoldertree* tree = form.directoryoutline1;
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    form.show();
    auto loadedFolder = [&](const QString& folder) {
        return std::any_of(loaded.cbegin(), loaded.cend(),
                           [&](const QList<QVariant>& args) { return args[0].toString() == folder; });
    };

    // Bounded waits for the tree to list the folders down to the start folder
    // and for the browser's thumbnails, not measurements.
    QStringList read;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            read += watch.take();
            return loadedFolder(root) && loadedFolder(a) && loadedFolder(b) && read.contains(start + "/one.jpg") && read.contains(start + "/two.jpg");
        },
        60000))
        << read.join(" ").toStdString();
    QTest::qWait(50);
    read += watch.take();
    read.removeDuplicates();
    read.sort();
    EXPECT_EQ(read.join('\n'), start + "/one.jpg\n" + start + "/two.jpg");

    // Another folder chosen in the tree.
    tree->setCurrentIndex(model->index(other));
    read.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            read += watch.take();
            return form.DiskManager->Folder().startsWith(other) && read.contains(other + "/three.jpg");
        },
        60000))
        << read.join(" ").toStdString();
    QTest::qWait(50);
    read += watch.take();
    read.removeDuplicates();
    EXPECT_EQ(read.join('\n'), other + "/three.jpg");
    EXPECT_TRUE(prompts.shown().empty()) << prompts.texts().join("|").toStdString();
}

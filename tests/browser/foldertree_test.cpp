// The folder lists stay on the folder chosen in them while the file system
// model drops and brings back rows behind them.

#include "library/ui/foldertree.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QThread>

#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Runs the event loop until done() or five seconds have passed.
template <class F>
bool waitUntil(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

struct Trees {
    Trees()
    {
        base = test::freshDir("tree");
        for (const char* name : {"a", "b", "c"})
            QDir(base).mkdir(name);
        model = tfoldertree::NewModel(nullptr);
        tree = new tfoldertree(model);
        tree->OnChange = [this] { ++changes; };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, [this](const QString& path) { loaded << path; });
        tree->show();
    }
    ~Trees()
    {
        delete tree;
        delete model;
    }
    // Renames the folder away and waits until the model drops its row; then
    // runs `meanwhile` before anything else sees the row gone.
    void dropRow(const QString& name, const std::function<void()>& meanwhile)
    {
        bool dropped = false;
        const auto c = QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] {
            if (dropped || QFileInfo::exists(base + "/" + name))
                return;
            dropped = true;
            meanwhile();
        });
        ASSERT_TRUE(QDir(base).rename(name, name + ".away"));
        EXPECT_TRUE(waitUntil([&] { return dropped; })) << "the model never dropped the row";
        QObject::disconnect(c);
    }
    QString shown() const { return model->filePath(tree->currentIndex()); }

    QString base;
    QFileSystemModel* model;
    tfoldertree* tree;
    int changes = 0;
    QStringList loaded;
};

} // namespace

TEST(FolderTree, ARowDroppedWhileItsFolderIsThereIsChosenAgainUnreported)
{
    Trees t;
    ASSERT_TRUE(t.tree->Choose(t.base + "/b"));
    EXPECT_EQ(t.tree->Folder(), t.base + "/b");
    EXPECT_EQ(t.changes, 0) << "choosing from the program is not reported";
    // The model watches a folder once it has listed it.
    ASSERT_TRUE(waitUntil([&] { return t.loaded.contains(t.base); }));

    // The folder is back before the model has finished dropping its row,
    // as when a listing taken before the folder was made arrives late.
    t.dropRow("b", [&] { QDir(t.base).rename("b.away", "b"); });
    EXPECT_TRUE(waitUntil([&] { return t.shown() == t.base + "/b"; })) << t.shown().toStdString();
    EXPECT_EQ(t.tree->Folder(), t.base + "/b");
    EXPECT_EQ(t.changes, 0) << "the view's move to a neighbour is nobody's choice";

    // A real choice in the list is reported.
    t.tree->setCurrentIndex(t.model->index(t.base + "/c"));
    EXPECT_EQ(t.tree->Folder(), t.base + "/c");
    EXPECT_EQ(t.changes, 1);
}

TEST(FolderTree, AChosenFolderThatIsGoneHandsTheChoiceToWhereTheViewMoved)
{
    Trees t;
    ASSERT_TRUE(t.tree->Choose(t.base + "/b"));
    // The model watches a folder once it has listed it.
    ASSERT_TRUE(waitUntil([&] { return t.loaded.contains(t.base); }));
    t.dropRow("b", [] {});
    EXPECT_TRUE(waitUntil([&] { return t.changes == 1; }));
    EXPECT_NE(t.tree->Folder(), t.base + "/b");
    EXPECT_EQ(t.tree->Folder(), t.shown());
    EXPECT_FALSE(t.tree->Choose(t.base + "/b")) << "no such folder: nothing changes";
    EXPECT_EQ(t.tree->Folder(), t.shown());
}

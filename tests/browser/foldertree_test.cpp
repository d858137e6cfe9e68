// The folder lists stay on the folder chosen in them while the file system
// model drops and brings back rows behind them.

#include "library/ui/foldertree.h"
#include "library/ui/folderwatch.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHash>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QScrollBar>
#include <QWheelEvent>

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

// Folder lists beside busy folders: a folder is listed again at most about
// once a second however often it changes, only while a list shows it, and
// its last change is never lost.
namespace {

struct Busy {
    Busy()
    {
        base = test::freshDir("busy");
        parent = base + "/parent";
        for (int i = 0; i < 300; ++i)
            QDir().mkpath(QStringLiteral("%1/d%2").arg(parent).arg(i));
        QDir().mkpath(parent + "/d1/inner/deep");
        model = tfoldertree::NewModel(nullptr);
        tree = new tfoldertree(model);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, [this](const QString& path) { ++listings[path]; });
        tree->show();
        EXPECT_TRUE(tree->Choose(parent + "/d1"));
        EXPECT_TRUE(waitUntil([&] { return listings.value(parent) > 0; }));
    }
    ~Busy()
    {
        delete tree;
        delete model;
    }
    QStringList entries(const QString& folder) const
    {
        QStringList names;
        const QModelIndex index = model->index(folder);
        for (int row = 0; row < model->rowCount(index); ++row)
            names << model->index(row, 0, index).data().toString();
        return names;
    }

    QString base, parent;
    QFileSystemModel* model;
    tfoldertree* tree;
    QHash<QString, int> listings;
};

} // namespace

TEST(FolderTree, AFolderMadeAndRemovedFiftyTimesASecondBesideTheChosenOneIsListedAboutOnceASecond)
{
    Busy t;
    t.listings.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    // Another program makes and removes a folder beside the chosen one.
    QTimer churn;
    bool made = false;
    QObject::connect(&churn, &QTimer::timeout, [&] {
        made = made ? !QDir(t.parent).rmdir("churn") : QDir(t.parent).mkdir("churn");
    });
    churn.start(10);
    while (elapsed.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    churn.stop();
    if (made)
        QDir(t.parent).rmdir("churn");
    ASSERT_TRUE(QDir(t.parent).mkdir("last"));
    // The last change shows.
    EXPECT_TRUE(waitUntil([&] {
        const QStringList entries = t.entries(t.parent);
        return entries.contains("last") && !entries.contains("churn");
    })) << t.entries(t.parent).size();
    const qint64 ms = elapsed.elapsed();
    EXPECT_EQ(t.entries(t.parent).size(), 301);
    // A listing at once, then one a second at most.
    EXPECT_GE(t.listings.value(t.parent), 1);
    EXPECT_LE(t.listings.value(t.parent), 1 + ms / tfolderwatch::kListingGapMs) << "in " << ms << " ms";
    EXPECT_EQ(t.tree->Folder(), t.parent + "/d1");
}

TEST(FolderTree, AFolderThatChangesWhileNoListShowsItIsListedWhenItShows)
{
    struct Case {
        const char* name;
        std::function<void(Busy&)> hide, show;
    };
    const QString d1 = "/parent/d1";
    const Case cases[] = {
        {"its branch closed", [&](Busy& t) { t.tree->collapse(t.model->index(t.base + d1)); },
         [&](Busy& t) { t.tree->expand(t.model->index(t.base + d1)); }},
        {"the list off the screen", [](Busy& t) { t.tree->hide(); }, [](Busy& t) { t.tree->show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Busy t;
        const QString inner = t.base + d1 + "/inner";
        // Opened and listed.
        t.tree->expand(t.model->index(t.base + d1));
        t.tree->expand(t.model->index(inner));
        ASSERT_TRUE(waitUntil([&] { return t.entries(inner) == QStringList{"deep"}; }));
        c.hide(t);
        QCoreApplication::processEvents();
        t.listings.clear();

        ASSERT_TRUE(QDir(inner).mkdir("new"));
        ASSERT_TRUE(QDir(inner).rmdir("deep"));
        // Not listed while hidden: a listing would come at once.
        QTest::qWait(300);
        EXPECT_EQ(t.listings.value(inner), 0);
        EXPECT_EQ(t.entries(inner), QStringList{"deep"});

        // Shown again, it is listed as it is now.
        c.show(t);
        EXPECT_TRUE(waitUntil([&] { return t.entries(inner) == QStringList{"new"}; }))
            << t.entries(inner).join(' ').toStdString();
        EXPECT_EQ(t.listings.value(inner), 1);
    }
}

TEST(FolderTree, AListTheUserScrolledStaysWhereItWasLeftWhileItsFoldersAreListedAgain)
{
    Busy t;
    t.tree->resize(200, 150);
    QScrollBar* bar = t.tree->verticalScrollBar();
    ASSERT_TRUE(t.tree->Choose(t.parent + "/d150"));
    ASSERT_GT(bar->value(), 0) << "the chosen folder is brought into view";
    // A change beside it is listed and shows where the list stands.
    const auto listedWithout = [&](const char* name) {
        t.listings.clear();
        EXPECT_TRUE(QDir(t.parent).mkdir(name));
        EXPECT_TRUE(waitUntil([&] { return t.listings.value(t.parent) > 0 && t.entries(t.parent).contains(name); }));
        QCoreApplication::processEvents();
    };

    // Scrolled by its bar.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(bar->value(), 0);
    listedWithout("new");
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(t.tree->Folder(), t.parent + "/d150");

    // Chosen again from the program, it is followed again.
    ASSERT_TRUE(t.tree->Choose(t.parent + "/d200"));
    const int followed = bar->value();
    ASSERT_GT(followed, 0);
    listedWithout("newer");
    EXPECT_GT(bar->value(), 0);

    // Scrolled by the wheel.
    const QPoint middle = t.tree->viewport()->rect().center();
    QWheelEvent wheel(middle, t.tree->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(t.tree->viewport(), &wheel);
    const int wheeled = bar->value();
    ASSERT_LT(wheeled, followed);
    listedWithout("newest");
    EXPECT_EQ(bar->value(), wheeled);
}

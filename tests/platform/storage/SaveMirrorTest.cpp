#include <gtest/gtest.h>

#include "platform/storage/SaveMirror.h"
#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

namespace {

class SaveMirrorTest : public ::testing::Test {
  protected:
    void Write(int value) {
        store_.SetInt("Deaths", value);
        store_.Commit();
    }

    TempDir dir_;
    SqliteStore store_{dir_ / "save.db"};
    int started_ = 0;
    SaveMirror mirror_{store_, [this](SaveMirror&) { ++started_; }};
};

}  // namespace

TEST_F(SaveMirrorTest, CopiesAfterWritesOneAtATimeAndCatchesUpWithWhatCameMeanwhile) {
    mirror_.Update();
    EXPECT_EQ(started_, 0) << "nothing written yet";
    Write(1);
    mirror_.Update();
    EXPECT_EQ(started_, 1);
    EXPECT_TRUE(mirror_.copying());
    // Writes while the copy is under way wait for it: never two copies at once.
    Write(2);
    mirror_.Update();
    mirror_.Flush();
    EXPECT_EQ(started_, 1);
    mirror_.Done(true);
    EXPECT_EQ(started_, 2) << "the write that came meanwhile goes out when the first copy ends";
    mirror_.Done(true);
    mirror_.Update();
    mirror_.Flush();
    // A commit with nothing to write changes nothing to copy.
    store_.SetInt("Deaths", 2);
    store_.Commit();
    mirror_.Update();
    EXPECT_EQ(started_, 2);
    EXPECT_FALSE(mirror_.copying());
}

TEST_F(SaveMirrorTest, AFailedCopyIsSaidOnceAndTriedAgainAtTheNextWriteOrFlush) {
    SKIP_IN_BROWSER_BUILD("cannot capture stderr");
    Write(1);
    testing::internal::CaptureStderr();
    mirror_.Update();
    mirror_.Done(false);
    EXPECT_TRUE(mirror_.failing());
    // Not every frame: only when there is something new, or the page goes away.
    mirror_.Update();
    EXPECT_EQ(started_, 1);
    mirror_.Flush();
    EXPECT_EQ(started_, 2);
    mirror_.Done(false);
    Write(2);
    mirror_.Update();
    EXPECT_EQ(started_, 3);
    mirror_.Done(true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "Store: the browser did not keep a copy of the save; trying again at the next "
              "save\nStore: the browser keeps the save again\n");
    EXPECT_FALSE(mirror_.failing());
}

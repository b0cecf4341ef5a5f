#include "core/storage/web_queue.h"

#include <gtest/gtest.h>

#include "core/storage/cellar_store.h"
#include "core/text/message_test_fixture.h"

namespace {

class WebQueueTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ResetWebQueue();
    ResetCellarStore();
  }
};

TEST_F(WebQueueTest, CommandsAreQueuedAndLoggedButNotSent) {
  WebQueueCommand("AspxUPLOAD", "www.Home.clr", "x");
  ASSERT_EQ(WebQueue().WebCommandQueue, TStringList{"ASPXUPLOAD,www.home.clr,x"});
  EXPECT_TRUE(Logged("Web Q AspxUPLOAD www.Home.clr[ x]"));
  WebWaitForQueueEmpty();
  EXPECT_TRUE(WebQueue().WebCommandQueue.Empty());
}

TEST_F(WebQueueTest, RepeatedCommandsAreDropped) {
  WebQueueCommand("AspxSYNC", "www.a.clr", "");
  WebQueueCommand("AspxSYNC", "www.a.clr", "");
  WebQueueCommand("AspxCLOSE", "www.a.clr", "");
  WebQueueCommand("AspxCLOSE", "www.a.clr", "");
  WebQueueCommand("AspxUPLOAD", "www.a.clr", "");
  WebQueueCommand("AspxUPLOAD", "www.a.clr", "");
  EXPECT_EQ(WebQueue().WebCommandQueue,
            (TStringList{"ASPXSYNC,www.a.clr,", "ASPXCLOSE,www.a.clr,", "ASPXUPLOAD,www.a.clr,"}));

  WebQueue().WebLastStatus = "8";
  WebQueueCommand("AspxCLOSE", "www.b.clr", "");
  CellarStore().WebReadOnly = true;
  WebQueueCommand("AspxSYNC", "www.b.clr", "");
  WebQueueCommand("AspxLOGOUT", "", "");
  EXPECT_EQ(WebQueue().WebCommandQueue.Count(), 4);
}

TEST_F(WebQueueTest, WebCellarNeedsTheNameAndAnAccount) {
  EXPECT_FALSE(WebIsWebCellar("www.Home.clr"));
  Ini().inisWebCellarAccountName = "ann";
  Ini().inisWebCellarPassword = "pw";
  EXPECT_TRUE(WebIsWebCellar("www.Home.clr"));
  EXPECT_TRUE(WebIsWebCellar("[Shared]WWW.Home.clr"));
  EXPECT_FALSE(WebIsWebCellar("/home/ann/www.Home.clr"));
}

}  // namespace

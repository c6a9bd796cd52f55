// What the window does around the web view that needs no runtime: where downloads land, work left
// for a closing window, and how an error code is written for the user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "bridge_link.h"
#include "download_saver.h"
#include "main_window.h"
#include "stand_ins.h"
#include "temp_folder.h"
#include "wide_text.h"
#include "window_queue.h"

namespace vlt {
namespace {

using test::give;
using test::Unknown;

struct StandInDownloadArgs : Unknown<ICoreWebView2DownloadStartingEventArgs> {
  std::wstring path;
  BOOL cancel = FALSE, handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { *v = cancel; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override { cancel = v; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* p) override { return give(path, p); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR p) override { path = p; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { *v = handled; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override { handled = v; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
};

TEST(WindowDownloads, LandInTheFolderUnderTheNameAsWrittenAndNeverOverAnother) {
  test::TempFolder folder("downloads");
  std::ofstream(folder.path() / std::filesystem::path(L"Bericht-März.csv")) << "taken";
  const struct {
    const wchar_t* suggested;
    const wchar_t* lands_as;
  } cases[] = {
      {L"C:\\Users\\x\\Downloads\\Besucher-Übersicht.csv", L"Besucher-Übersicht.csv"},
      {L"C:\\Users\\x\\Downloads\\Bericht-März.csv", L"Bericht-März (1).csv"},  // the first is taken
      {L"C:\\tmp\\訪問者.csv", L"訪問者.csv"},
      {L"C:\\tmp\\..\\..\\nul.csv", L"_nul.csv"},
  };
  for (const auto& c : cases) {
    StandInDownloadArgs args;
    args.path = c.suggested;
    ASSERT_EQ(place_download(&args, folder.path()), S_OK);
    EXPECT_FALSE(args.cancel) << from_wide(c.suggested);
    EXPECT_TRUE(args.handled) << "no dialog of the web view's own";
    EXPECT_EQ(args.path, (folder.path() / c.lands_as).wstring()) << from_wide(c.suggested);
  }
}

TEST(WindowDownloads, AreRefusedWithNoDownloadsFolder) {
  StandInDownloadArgs args;
  args.path = L"C:\\tmp\\Bericht.csv";
  place_download(&args, {});
  EXPECT_TRUE(args.cancel) << "not into the working folder";
  EXPECT_EQ(args.path, L"C:\\tmp\\Bericht.csv");
}

// Work queued for a window that closes is dropped, so a worker waiting on it hears at once.
TEST(WindowQueueClosing, DropsQueuedAndLaterWorkSoItsWaitersHearAtOnce) {
  HWND window = make_queue_window();
  ASSERT_NE(window, nullptr);
  WindowQueue queue(window);
  auto queued = std::make_shared<std::promise<int>>();
  std::future<int> before = queued->get_future();
  queue.post([queued] { queued->set_value(1); });
  queued.reset();  // the work holds the only promise now, as a print job does
  queue.close();
  ASSERT_EQ(before.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_THROW(before.get(), std::future_error);

  auto late = std::make_shared<std::promise<int>>();
  std::future<int> after = late->get_future();
  queue.post([late] { late->set_value(2); });
  late.reset();
  ASSERT_EQ(after.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_THROW(after.get(), std::future_error);
  DestroyWindow(window);
}

TEST(WindowQueueClosing, RunsWorkWhileOpen) {
  HWND window = make_queue_window();
  WindowQueue queue(window);
  int ran = 0;
  queue.post([&ran] { ++ran; });
  MSG message;
  while (PeekMessageW(&message, window, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  EXPECT_EQ(ran, 1);
  queue.close();
  DestroyWindow(window);
}

TEST(WindowFailures, CodesAreWrittenAsPeopleLookThemUp) {
  EXPECT_EQ(hresult_text(HRESULT_FROM_WIN32(ERROR_INVALID_STATE)), L"0x8007139F");
  EXPECT_EQ(hresult_text(E_FAIL), L"0x80004005");
  EXPECT_EQ(hresult_text(S_OK), L"0x00000000");
}

TEST(WindowBridgeScript, CarriesItsTokenAndNoMarkLeft) {
  std::string script = bridge_page_script("0123456789abcdef0123456789abcdef");
  EXPECT_NE(script.find("const token = '0123456789abcdef0123456789abcdef';"), std::string::npos);
  EXPECT_EQ(script.find("@VLT_TOKEN@"), std::string::npos);
}

}  // namespace
}  // namespace vlt

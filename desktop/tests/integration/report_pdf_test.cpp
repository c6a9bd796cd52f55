// "Save report" in the real shell against the stand-in site, in English and in German (GTK names
// its print-to-file printer in the user's language): the PDF lands in the download folder with the
// page's name, with no dialog, is one to three A4 pages, holds the site's label, the four figures
// and a top page as the Overview showed them, and keeps each table's heading with its rows.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo_site.h"
#include "display_fixture.h"
#include "report_pdf.h"
#include "pdf_printer.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kPrelude = R"js(
  window.confirm = () => false;
)js";

// Page text as it is compared: without spaces (plain or non-breaking, as German figures have them:
// "11,2 Tsd."), which letter spacing scatters into headings, and with the ligatures the PDF's
// fonts use ("ﬁ") written out.
std::string plain(std::string text) {
  static const std::pair<std::string_view, std::string_view> ligatures[] = {
      {"\xef\xac\x80", "ff"}, {"\xef\xac\x81", "fi"}, {"\xef\xac\x82", "fl"}, {"\xef\xac\x83", "ffi"}, {"\xef\xac\x84", "ffl"}};
  for (const auto& [from, to] : ligatures) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, from.size(), to);
  }
  for (auto at = text.find("\xc2\xa0"); at != std::string::npos; at = text.find("\xc2\xa0", at)) text.erase(at, 2);
  std::erase(text, ' ');
  return text;
}

// Standard output of a command line; the arguments here are the test's own paths.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The page's own sentences around the saved file, in the language the test runs in.
struct Sentences {
  std::string building;      // while the report is made
  std::string saved_before;  // "Report saved to " + path + saved_after
  std::string saved_after;
};

class ReportPdfTest : public DisplayTest {
 protected:
  std::string page(const std::string& body) {
    JsOutcome run = js(std::string(kPageUntil) + kPrelude + body);
    EXPECT_TRUE(run.ok) << run.error;
    return run.json;
  }
  void save_and_check(const Sentences& says);
};

// The user's language is read when the web context is made and the web process starts: it is set
// before the fixture's set-up and put back after its end.
class GermanReportPdfTest : public ReportPdfTest {
 protected:
  void SetUp() override {
    if (const char* value = g_getenv("LANGUAGE")) before_ = value;
    had_ = g_getenv("LANGUAGE") != nullptr;
    g_setenv("LANGUAGE", "de", TRUE);
    ReportPdfTest::SetUp();
  }
  void TearDown() override {
    ReportPdfTest::TearDown();
    if (had_) {
      g_setenv("LANGUAGE", before_.c_str(), TRUE);
    } else {
      g_unsetenv("LANGUAGE");
    }
  }

 private:
  std::string before_;
  bool had_ = false;
};

TEST_F(ReportPdfTest, SaveReportWritesAnA4PdfWithTheSiteFiguresIntoTheDownloadFolder) {
  save_and_check({"Preparing the report", "Report saved to ", "."});
}

TEST_F(GermanReportPdfTest, SaveReportWritesThePdfInGermanToo) {
  save_and_check({"Bericht wird erstellt", "Bericht gespeichert unter ", "."});
}

void ReportPdfTest::save_and_check(const Sentences& says) {
  DemoSite site;
  auto printer = std::make_shared<PdfPrinter>();
  auto bridge = std::make_shared<Bridge>();
  register_report_commands(*bridge, printer);
  open_window(bridge);
  printer->attach(window_->view(), download_dir_);

  Json record = {{"id", "s1"}, {"label", "Demo Shop"}, {"siteUrl", site.url}};
  int loads = loads_finished_;
  page("const rec = " + record.dump() + ";\n" +
       "rec.credentials = btoa(" + Json(site.user).dump() + " + ':' + " + Json(site.password).dump() + ");\n" +
       "localStorage.setItem('vlt_sites', JSON.stringify([rec]));\n"
       "localStorage.setItem('vlt_active', 's1');\n"
       "localStorage.setItem('vlt_period', '30d');\n"
       "return true;");
  webkit_web_view_reload(window_->view());
  ASSERT_TRUE(wait_until([&] { return loads_finished_ > loads; })) << "the page did not load again";

  // Polled with scripts that answer at once: the page may still move to its release address,
  // and a script waiting across that move would never settle.
  const std::string ready =
      "const cards = [...document.querySelectorAll('#vlt-view-overview .vlt-kpi-value')].map((e) => e.textContent);\n"
      "const cell = document.querySelector('#vlt-ov-pages-body tr td.vlt-td-path');\n"
      "const ok = cards.length === 4 && !cards.includes('\u2014') && cell && document.getElementById('vlt-report-btn');\n"
      "return ok ? JSON.stringify({ figures: cards, firstPage: cell.textContent }) : '';";
  std::string shown;
  ASSERT_TRUE(wait_until([&] {
    shown = Json::parse(page(ready)).get<std::string>();
    return !shown.empty();
  }, std::chrono::seconds(120))) << "the Overview never showed its figures";
  Json result = Json::parse(shown);
  page("document.getElementById('vlt-report-btn').click(); return true;");
  fs::path file = download_dir_ / "vlt-report-Demo-Shop-30d.pdf";  // the label, not the host
  // While WebKit prints, the page runs no script: the file is waited for first.
  ASSERT_TRUE(wait_until([&] {
    std::error_code ec;
    return fs::file_size(file, ec) > 0 && !ec;
  }, std::chrono::seconds(150))) << "no PDF in " << download_dir_;
  std::string status;
  ASSERT_TRUE(wait_until([&] {
    status = Json::parse(page("return document.getElementById('vlt-report-status').textContent;")).get<std::string>();
    return !status.empty() && !status.starts_with(says.building);
  })) << status;
  result["status"] = status;
  ASSERT_EQ(result["status"], says.saved_before + file.string() + says.saved_after) << shown;
  ASSERT_TRUE(fs::exists(file));

  std::string info = output_of("pdfinfo '" + file.string() + "'");
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex(R"(Pages:\s+(\d+))"))) << info;
  int count = std::stoi(pages[1]);
  EXPECT_GE(count, 1) << info;
  EXPECT_LE(count, 3) << info;
  std::smatch size;
  ASSERT_TRUE(std::regex_search(info, size, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) << info;
  EXPECT_NEAR(std::stod(size[1]), 595.3, 1.0) << info;
  EXPECT_NEAR(std::stod(size[2]), 841.9, 1.0) << info;

  std::string text = output_of("pdftotext -layout '" + file.string() + "' -");
  EXPECT_NE(text.find("Demo Shop"), std::string::npos) << text;
  for (const auto& figure : result["figures"]) {
    EXPECT_NE(plain(text).find(plain(figure.get<std::string>())), std::string::npos) << figure << "\n" << text;
  }
  EXPECT_NE(text.find(result["firstPage"].get<std::string>()), std::string::npos) << text;
  EXPECT_TRUE(opened_.empty());

  // A heading is printed on the page of its table's rows, never alone at the foot of the one before,
  // and its column names are whole.
  std::vector<std::string> page_texts;
  for (int n = 1; n <= count; ++n) {
    page_texts.push_back(output_of("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                              file.string() + "' -"));
  }
  Json tables = Json::parse(Json::parse(page(
      "return JSON.stringify([...document.querySelectorAll('#vlt-report .vlt-report-table')].map((s) => ({\n"
      "  heading: s.querySelector('h2').textContent.toUpperCase(),\n"
      "  heads: [...s.querySelectorAll('thead th')].map((th) => th.textContent.toUpperCase()),\n"
      "  names: [...s.querySelectorAll('tbody .vlt-report-name')].map((td) => td.textContent).filter(Boolean),\n"
      "})));")).get<std::string>());
  ASSERT_EQ(tables.size(), 6u) << tables.dump();
  for (const auto& table : tables) {
    const std::string heading = plain(table["heading"]);
    std::vector<std::size_t> on;
    for (std::size_t i = 0; i < page_texts.size(); ++i) {
      if (plain(page_texts[i]).find(heading) != std::string::npos) on.push_back(i);
    }
    ASSERT_EQ(on.size(), 1u) << heading << " is on " << on.size() << " pages";
    // The column names as one line of the page ("#BROWSERSESSIONS"), so a cut name shows.
    std::string heads;
    for (const auto& head : table["heads"]) heads += plain(head);
    bool whole = false;
    std::istringstream lines(page_texts[on[0]]);
    for (std::string line; std::getline(lines, line);) whole = whole || plain(line).find(heads) != std::string::npos;
    EXPECT_TRUE(whole) << heading << ": the column names " << table["heads"] << " are cut or apart:\n"
                       << page_texts[on[0]];
    for (const auto& name : table["names"]) {
      // A long name is cut with an ellipsis in print; its start is enough.
      std::string start = plain(name.get<std::string>().substr(0, 12));
      EXPECT_NE(plain(page_texts[on[0]]).find(start), std::string::npos)
          << heading << " is on page " << on[0] + 1 << ", its row " << name << " is not:\n" << page_texts[on[0]];
    }
  }
}

}  // namespace
}  // namespace vlt::test

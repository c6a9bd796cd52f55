// AI Settings and AI Chat inside the real shell: the local presets are offered, Detect finds, starts
// and lists a stand-in ollama program through the bridge, and the chat never offers a microphone.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "display_fixture.h"
#include "model_server.h"

namespace vlt::test {
namespace {

using Json = nlohmann::json;

// An "ollama" whose listing holds two models; `serve` is the fake server on `port`.
std::filesystem::path write_fake_ollama(const std::filesystem::path& dir, int port) {
  std::filesystem::create_directories(dir);
  auto program = dir / "ollama";
  // The stream is a temporary, closed at the end of this statement, so the script is complete
  // before anyone runs it. `exec` replaces the shell with the fake server, leaving no shell
  // process in between. `list` prints a header and two rows, and any other subcommand succeeds
  // without output.
  std::ofstream(program) << "#!/bin/sh\n"
                         << "case \"$1\" in\n"
                         << "  serve) VLT_FAKE_PORT=" << port << " exec '" << VLT_FAKE_MODEL_SERVER << "' serve ;;\n"
                         << "  list) printf 'NAME               ID              SIZE      MODIFIED\\n"
                         << "llama3.2:latest    a80c4f17acd5    2.0 GB    2 days ago\\n"
                         << "mistral:latest     f974a74358d6    4.1 GB    3 weeks ago\\n' ;;\n"
                         << "  *) exit 0 ;;\n"
                         << "esac\n";
  // A newly written file has no execute permission, so the script could not be started without
  // this.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

class AiLocalModelTest : public DisplayTest {};

TEST_F(AiLocalModelTest, OllamaIsOfferedDetectedAndListedWithoutAMicrophone) {
  // One port for both sides: the commands probe it through the config, and the script passes it to
  // the fake server.
  const int port = free_loopback_port();
  ModelServerConfig config;
  config.port = static_cast<std::uint16_t>(port);
  // With no fixed candidates and only the test's own bin folder to search, an ollama installed on
  // the machine is not picked up.
  config.candidate_paths = {};
  config.search_path = write_fake_ollama(root_ / "bin", port).parent_path().string();
  OllamaProcess state;
  // The server started through the bridge goes away however the test ends.
  struct StopServer {
    OllamaProcess& started;
    // Also runs when an ASSERT returns early. Locals are destroyed in reverse order, so `state` is
    // still alive here.
    ~StopServer() { stop_started_server(started); }
  } stop_server{state};
  auto bridge = std::make_shared<Bridge>();
  register_model_server_commands(*bridge, state, config);
  open_window(bridge);

  // A stored site (on a closed port: no version routing) and a stored Ollama provider with voice input.
  const int loads = loads_finished_;
  // The reload is put off with setTimeout so that this script can return its result before its
  // page goes away. voiceInput is stored as true, so a missing microphone later cannot be put down
  // to the setting.
  JsOutcome seed = js(R"js(
    localStorage.setItem('vlt_sites', JSON.stringify([{ id: 's1', label: 'Local', siteUrl: 'http://127.0.0.1:9', credentials: 'dTpw' }]));
    localStorage.setItem('vlt_active', 's1');
    localStorage.setItem('vlt_ai_provider', JSON.stringify({ endpoint: 'http://localhost:11434/v1/chat/completions',
      apiKey: '', model: 'llama3.2', voiceInput: true, voiceOutput: true }));
    setTimeout(() => location.reload(), 0);
    return true;)js");
  ASSERT_TRUE(seed.ok) << seed.error;
  // The count was taken before the script ran, so neither the first load nor a very quick reload
  // can mislead this wait.
  ASSERT_TRUE(wait_until([&] { return loads_finished_ > loads; }));

  // Walks through the page as a user would and collects what it shows, leaving the judging to the
  // checks below. Each wait polls every 50 ms and gives up after 45 seconds with an error naming
  // what it waited for. The first discovery may end in "found" or "No models", so a wrong result
  // fails a check at once instead of timing out. Detect counts as done only when its button is
  // enabled again and the "Checking" text is gone.
  JsOutcome run = js(R"js(
    const byId = (id) => document.getElementById(id);
    const until = async (check, what) => {
      const start = Date.now();
      while (!check()) {
        if (Date.now() - start > 45000) throw new Error('timed out waiting for ' + what);
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    await until(() => document.querySelector('.vlt-nav-link[data-view="ai-settings"]'), 'the dashboard');
    document.querySelector('.vlt-nav-link[data-view="ai-settings"]').click();
    await until(() => byId('vlt-ai-provider'), 'the form');
    const providers = [...byId('vlt-ai-provider').options].map((o) => o.value);
    const preset = byId('vlt-ai-provider').value;
    const detectRowShown = !byId('vlt-ai-desktop-row').hidden;
    await until(() => / found|No models/.test(byId('vlt-ai-model-status').textContent), 'the first discovery');
    const refresh = byId('vlt-ai-model-status').textContent;
    byId('vlt-ai-desktop-detect').click();
    await until(() => !byId('vlt-ai-desktop-detect').disabled && byId('vlt-ai-desktop-status').textContent !== 'Checking for Ollama…', 'Detect');
    const detect = byId('vlt-ai-desktop-status').textContent;
    const models = [...byId('vlt-ai-model').options].map((o) => o.text);
    // Even a page that offers a recognition constructor gets no microphone inside the shell.
    window.webkitSpeechRecognition = window.webkitSpeechRecognition || function Recognition() {};
    document.querySelector('.vlt-nav-link[data-view="ai-chat"]').click();
    await until(() => byId('vlt-ai-input'), 'the chat');
    return { providers, preset, detectRowShown, refresh, detect, models, mic: !!byId('vlt-ai-mic'),
             stop: !!byId('vlt-ai-stop-speech') === !!window.speechSynthesis };)js");
  ASSERT_TRUE(run.ok) << run.error;
  Json got = Json::parse(run.json);
  EXPECT_EQ(got["providers"], Json::parse(R"(["openai","ollama","lmstudio","llamacpp","custom"])"));
  // The stored provider holds an endpoint and a model but no preset name, so the page has to work
  // out the preset itself.
  EXPECT_EQ(got["preset"], "ollama");
  EXPECT_EQ(got["detectRowShown"], true);
  // Read before Detect was clicked, so this covers the discovery the page makes on its own.
  EXPECT_EQ(got["refresh"], "2 models found");
  EXPECT_EQ(got["detect"], "Found 2 models: llama3.2, mistral");
  // The listing drops ":latest"; a name met twice is listed once.
  EXPECT_EQ(got["models"], Json::parse(
      R"j(["llama3.2 (current)","mistral","llama3.1","llama3","qwen2.5","Custom model…"])j"));
  EXPECT_EQ(got["mic"], false);
  // True when the stop button and speechSynthesis are both there or both missing, so the test does
  // not depend on the web engine having speech output.
  EXPECT_EQ(got["stop"], true);
  // Checked while `stop_server` is still in scope; its destructor stops the server only when the
  // test returns.
  EXPECT_TRUE(port_open(port)) << "the stand-in server was started through the bridge";
}

}  // namespace
}  // namespace vlt::test

#include "program_texts.h"

#include <array>

#include "program_language.h"

namespace vlt {
namespace {


struct Texts {
  std::string_view sandbox_notice;
  std::string_view no_runtime;
  std::string_view no_loader;
  std::string_view no_window;
  std::string_view web_view_failed;
  std::string_view data_folder_busy;
  std::string_view no_first_page;
  std::string_view web_view_stopped;
};

// In the order of kProgramLanguages. The English ones are the texts the program has always shown.
constexpr std::array<Texts, 5> kTexts = {{
    {"This computer does not allow the sandbox that normally keeps Veltrano's pages apart from the "
     "rest of the system, so they run without it. Everything works, with less protection.",
     "Veltrano needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer. "
     "Get it from https://developer.microsoft.com/microsoft-edge/webview2/ and start Veltrano again.",
     "WebView2Loader.dll is missing beside veltrano.exe; reinstall Veltrano.",
     "Veltrano could not open its window.",
     "Veltrano could not start the Microsoft Edge WebView2 Runtime. Start Veltrano again; if this keeps "
     "happening, reinstall the runtime from https://developer.microsoft.com/microsoft-edge/webview2/.",
     "Veltrano could not start because a Veltrano that is still closing holds its data. Wait a moment, "
     "then start Veltrano again.",
     "Veltrano could not show its page. Reinstall Veltrano.",
     "Veltrano's web view stopped unexpectedly. Start Veltrano again."},
    {"Dieser Computer erlaubt die Sandbox nicht, die die Seiten von Veltrano sonst vom übrigen System "
     "trennt, daher laufen sie ohne sie. Alles funktioniert, nur mit weniger Schutz.",
     "Veltrano benötigt die Microsoft Edge WebView2 Runtime, die auf diesem Computer nicht installiert "
     "ist. Laden Sie sie von https://developer.microsoft.com/microsoft-edge/webview2/ herunter und "
     "starten Sie Veltrano erneut.",
     "WebView2Loader.dll fehlt neben veltrano.exe; installieren Sie Veltrano erneut.",
     "Veltrano konnte sein Fenster nicht öffnen.",
     "Veltrano konnte die Microsoft Edge WebView2 Runtime nicht starten. Starten Sie Veltrano erneut; "
     "wenn das wieder geschieht, installieren Sie die Runtime von "
     "https://developer.microsoft.com/microsoft-edge/webview2/ neu.",
     "Veltrano konnte nicht starten, weil ein Veltrano, das gerade beendet wird, seine Daten noch "
     "belegt. Warten Sie einen Moment und starten Sie Veltrano dann erneut.",
     "Veltrano konnte seine Seite nicht anzeigen. Installieren Sie Veltrano erneut.",
     "Die Webansicht von Veltrano wurde unerwartet beendet. Starten Sie Veltrano erneut."},
    {"Este equipo no permite el aislamiento (sandbox) que normalmente separa las páginas de Veltrano "
     "del resto del sistema, así que funcionan sin él. Todo funciona, con menos protección.",
     "Veltrano necesita Microsoft Edge WebView2 Runtime, que no está instalado en este equipo. "
     "Descárgalo de https://developer.microsoft.com/microsoft-edge/webview2/ y vuelve a abrir Veltrano.",
     "Falta WebView2Loader.dll junto a veltrano.exe; vuelve a instalar Veltrano.",
     "Veltrano no pudo abrir su ventana.",
     "Veltrano no pudo iniciar Microsoft Edge WebView2 Runtime. Vuelve a abrir Veltrano; si sigue "
     "ocurriendo, reinstala el runtime desde https://developer.microsoft.com/microsoft-edge/webview2/.",
     "Veltrano no pudo iniciarse porque un Veltrano que aún se está cerrando sigue usando sus datos. "
     "Espera un momento y vuelve a abrir Veltrano.",
     "Veltrano no pudo mostrar su página. Vuelve a instalar Veltrano.",
     "La vista web de Veltrano se detuvo de forma inesperada. Vuelve a abrir Veltrano."},
    {"Cet ordinateur n’autorise pas le bac à sable qui sépare d’habitude les pages de Veltrano du reste "
     "du système : elles fonctionnent donc sans lui. Tout marche, avec moins de protection.",
     "Veltrano a besoin de Microsoft Edge WebView2 Runtime, qui n’est pas installé sur cet ordinateur. "
     "Téléchargez-le depuis https://developer.microsoft.com/microsoft-edge/webview2/ puis relancez Veltrano.",
     "WebView2Loader.dll est absent à côté de veltrano.exe ; réinstallez Veltrano.",
     "Veltrano n’a pas pu ouvrir sa fenêtre.",
     "Veltrano n’a pas pu démarrer Microsoft Edge WebView2 Runtime. Relancez Veltrano ; si le problème "
     "persiste, réinstallez le runtime depuis https://developer.microsoft.com/microsoft-edge/webview2/.",
     "Veltrano n’a pas pu démarrer, car un Veltrano en cours de fermeture utilise encore ses données. "
     "Patientez un instant, puis relancez Veltrano.",
     "Veltrano n’a pas pu afficher sa page. Réinstallez Veltrano.",
     "La vue web de Veltrano s’est arrêtée de façon inattendue. Relancez Veltrano."},
    {"このコンピューターでは、Veltrano のページをシステムの他の部分から切り離すサンドボックスを使えないため、"
     "サンドボックスなしで動作しています。すべて使えますが、保護は弱くなります。",
     "Veltrano には Microsoft Edge WebView2 ランタイムが必要ですが、このコンピューターにはインストールされて"
     "いません。https://developer.microsoft.com/microsoft-edge/webview2/ から入手して、Veltrano をもう一度"
     "起動してください。",
     "veltrano.exe と同じフォルダーに WebView2Loader.dll がありません。Veltrano をインストールし直してください。",
     "Veltrano のウィンドウを開けませんでした。",
     "Microsoft Edge WebView2 ランタイムを起動できませんでした。Veltrano をもう一度起動してください。"
     "繰り返し起こる場合は、https://developer.microsoft.com/microsoft-edge/webview2/ からランタイムを"
     "インストールし直してください。",
     "終了中の Veltrano がまだデータを使用しているため、起動できませんでした。少し待ってから、Veltrano を"
     "もう一度起動してください。",
     "Veltrano のページを表示できませんでした。Veltrano をインストールし直してください。",
     "Veltrano の Web ビューが予期せず停止しました。Veltrano をもう一度起動してください。"},
}};

std::size_t index_of(std::string_view language) {
  for (std::size_t i = 0; i < kProgramLanguages.size(); ++i) {
    if (kProgramLanguages[i] == language) return i;
  }
  return 0;
}

}  // namespace

std::string_view program_text(ProgramText text, std::string_view language) {
  const Texts& texts = kTexts[index_of(language)];
  switch (text) {
    case ProgramText::kSandboxNotice: return texts.sandbox_notice;
    case ProgramText::kNoRuntime: return texts.no_runtime;
    case ProgramText::kNoLoader: return texts.no_loader;
    case ProgramText::kNoWindow: return texts.no_window;
    case ProgramText::kWebViewFailed: return texts.web_view_failed;
    case ProgramText::kDataFolderBusy: return texts.data_folder_busy;
    case ProgramText::kNoFirstPage: return texts.no_first_page;
    case ProgramText::kWebViewStopped: return texts.web_view_stopped;
  }
  return {};
}

}  // namespace vlt

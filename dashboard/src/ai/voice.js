// Speech for one drawing of the chat: recognition of one question at a time and speaking answers.
// The platform's speech objects are looked up on `win` (the page's window; a stand-in in tests).
import { toSpokenText, buildSpeechSettings } from './voice-model.js';
import { t } from '../i18n/i18n.js';

export const INTERIM_COLOUR = '#888';
const IDLE_PLACEHOLDER = 'chat.placeholder';

export function recognitionConstructor(win) {
  return (win && (win.SpeechRecognition || win.webkitSpeechRecognition)) || null;
}

export function hasSynthesis(win) {
  return !!(win && win.speechSynthesis);
}

// els: { input, mic, stop, status } (mic and stop may be absent); onFinal(text) sends a question;
// fitInput() fits the input's height.
export function createVoice({ record, els, onFinal, fitInput, win = globalThis, recognitionAllowed = true }) {
  const settings = buildSpeechSettings(record);
  let recognition = null;
  let listening = false;
  let interim = false;

  const setStatus = (text) => { if (els.status) els.status.textContent = text; };
  const showStop = (on) => { if (els.stop) els.stop.style.display = on ? '' : 'none'; };

  function setInputColour(isInterim) {
    interim = isInterim;
    if (els.input) els.input.style.color = isInterim ? INTERIM_COLOUR : '';
  }

  function setMic(on) {
    const mic = els.mic;
    if (!mic) return;
    mic.textContent = on ? '⏹' : '🎤';
    mic.style.borderColor = on ? '#e74c3c' : '#ddd';
    mic.style.background = on ? '#fdecea' : '#fff';
  }

  function settle() {
    listening = false;
    setInputColour(false);
    setMic(false);
    if (els.input) els.input.placeholder = t(IDLE_PLACEHOLDER);
  }

  function onResult(event) {
    let transcript = '';
    const results = event.results || [];
    for (let i = event.resultIndex || 0; i < results.length; i++) {
      const result = results[i];
      transcript += (result[0] && result[0].transcript) || '';
      if (els.input) els.input.value = transcript;
      if (result.isFinal) {
        setInputColour(false);
        fitInput();
        onFinal();
      } else {
        setInputColour(true);
        fitInput();
      }
    }
  }

  function startListening() {
    if (listening) return;
    const Recognition = recognitionAllowed ? recognitionConstructor(win) : null;
    if (!Recognition) {
      setStatus(t('voice.unsupported'));
      return;
    }
    recognition = new Recognition();
    recognition.lang = settings.lang;
    recognition.interimResults = true;
    recognition.continuous = false;
    recognition.onresult = onResult;
    recognition.onend = () => settle();
    recognition.onerror = (event) => {
      settle();
      setStatus(t('voice.micError', { error: event && event.error }));
    };
    listening = true;
    setMic(true);
    if (els.input) els.input.placeholder = t('voice.listeningNow');
    setStatus(t('voice.listening'));
    recognition.start();
  }

  function toggleMic() {
    if (!listening) {
      startListening();
      return;
    }
    try {
      recognition.stop();
    } catch {
      // already stopped by the platform
    }
    settle();
    setStatus('');
  }

  // Ends listening without a result: the drawing that started it is gone.
  function stopListening() {
    if (!listening) return;
    try {
      recognition.abort();
    } catch {
      // already stopped by the platform
    }
    settle();
  }

  function speakText(text) {
    if (!record || !record.voiceOutput || !hasSynthesis(win)) return;
    const synth = win.speechSynthesis;
    synth.cancel();
    const utterance = new win.SpeechSynthesisUtterance(toSpokenText(text));
    utterance.lang = settings.lang;
    utterance.rate = settings.rate;
    showStop(true);
    setStatus(t('voice.speaking'));
    utterance.onend = () => {
      showStop(false);
      setStatus('');
    };
    utterance.onerror = () => {
      showStop(false);
      setStatus(t('voice.speechError'));
    };
    synth.speak(utterance);
  }

  function stopSpeaking() {
    if (hasSynthesis(win)) win.speechSynthesis.cancel();
    showStop(false);
    setStatus('');
  }

  return { startListening, stopListening, toggleMic, speakText, stopSpeaking, isInterim: () => interim, resetInput: () => setInputColour(false) };
}

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildModelOptions, buildInitialModelOptions, buildEmptyModelOptions, getSelectedValue, toOptionsHtml,
  buildRefreshStatus, buildDetectStatus, buildDetectFailureStatus,
} from '../../../src/ai/model-options.js';

const show = (entries) => entries.map((e) => `${e.selected ? '*' : ''}${e.value}|${e.label}`);

test('filling the model list', () => {
  const cases = [
    {
      name: 'no discovery, no model: OpenAI fallbacks, first one shown',
      args: [[], '', 'openai'],
      want: ['gpt-4o|gpt-4o', 'gpt-4o-mini|gpt-4o-mini', 'gpt-4-turbo|gpt-4-turbo', 'gpt-3.5-turbo|gpt-3.5-turbo', '__custom__|Custom model…'],
      selected: 'gpt-4o',
    },
    {
      name: 'current model also discovered and a fallback: listed once, marked current',
      args: [['llama3.2', 'phi3', 'phi3'], 'llama3.2', 'ollama'],
      want: ['*llama3.2|llama3.2 (current)', 'phi3|phi3', 'llama3.1|llama3.1', 'llama3|llama3', 'mistral|mistral', 'qwen2.5|qwen2.5', '__custom__|Custom model…'],
      selected: 'llama3.2',
    },
    {
      name: 'LM Studio with nothing: only "Custom model…", which is shown',
      args: [[], '', 'lmstudio'],
      want: ['__custom__|Custom model…'],
      selected: '__custom__',
    },
    {
      name: 'a current value of __custom__ is no current model',
      args: [['a'], '__custom__', 'custom'],
      want: ['a|a', '__custom__|Custom model…'],
      selected: 'a',
    },
    {
      name: 'a discovered name equal to __custom__ takes its place first',
      args: [['__custom__'], 'm', 'llamacpp'],
      want: ['*m|m (current)', '__custom__|__custom__'],
      selected: 'm',
    },
    {
      name: 'a new provider\'s default is chosen in its place, unmarked',
      args: [[], '', 'openai', 'gpt-4o-mini'],
      want: ['gpt-4o|gpt-4o', '*gpt-4o-mini|gpt-4o-mini', 'gpt-4-turbo|gpt-4-turbo', 'gpt-3.5-turbo|gpt-3.5-turbo', '__custom__|Custom model…'],
      selected: 'gpt-4o-mini',
    },
    {
      name: 'a pick not in the list comes first',
      args: [[], '', 'lmstudio', 'local-model'],
      want: ['*local-model|local-model', '__custom__|Custom model…'],
      selected: 'local-model',
    },
    {
      name: 'a current model wins over a pick',
      args: [['a', 'b'], 'b', 'custom', 'a'],
      want: ['*b|b (current)', 'a|a', '__custom__|Custom model…'],
      selected: 'b',
    },
  ];
  for (const c of cases) {
    const entries = buildModelOptions(...c.args);
    assert.deepEqual(show(entries), c.want, c.name);
    assert.equal(getSelectedValue(entries), c.selected, c.name);
  }
});

test('initial and reset lists', () => {
  assert.deepEqual(show(buildInitialModelOptions('gpt-4o')), ['|Select a model…', '*gpt-4o|gpt-4o', '__custom__|Custom model…']);
  assert.deepEqual(show(buildInitialModelOptions('')), ['|Select a model…', '__custom__|Custom model…']);
  assert.equal(getSelectedValue(buildInitialModelOptions('')), '');
  assert.deepEqual(show(buildEmptyModelOptions()), ['*|Select a model…', '__custom__|Custom model…']);
  assert.equal(getSelectedValue([]), '');
});

test('option markup escapes names from the provider', () => {
  const html = toOptionsHtml(buildModelOptions(['"><script>alert(1)</script>'], '<b>', 'custom'));
  assert.equal(html,
    '<option value="&lt;b&gt;" selected>&lt;b&gt; (current)</option>'
    + '<option value="&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;">&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</option>'
    + '<option value="__custom__">Custom model…</option>');
});

test('status texts', () => {
  assert.deepEqual(buildRefreshStatus([]), { text: 'No models discovered. Using defaults.', colour: 'var(--vlt-quiet)' });
  assert.deepEqual(buildRefreshStatus(['a']), { text: '1 model found', colour: '#065f46' });
  assert.deepEqual(buildRefreshStatus(['a', 'a', 'b']), { text: '3 models found', colour: '#065f46' });
  assert.deepEqual(buildDetectStatus(['llama3.2']), { text: 'Found 1 model: llama3.2', colour: '#065f46', pullLink: false });
  assert.equal(buildDetectStatus(['llama3.2', 'mistral']).text, 'Found 2 models: llama3.2, mistral');
  assert.deepEqual(buildDetectStatus([]), { text: 'Ollama is running but no models found. ', colour: '#991b1b', pullLink: true });
  assert.equal(buildDetectFailureStatus(Object.assign(new Error('Ollama not installed'), { code: 'ollama_missing' })).text,
    'Ollama is not installed on this computer.');
  // The shell's English sentence is not the page's: a failed command reads as unreachable.
  assert.equal(buildDetectFailureStatus(Object.assign(new Error('Failed to start Ollama: it ended.'), { code: 'failed' })).text,
    'Could not reach Ollama. Make sure it is installed.');
  assert.equal(buildDetectFailureStatus(new Error('')).text, 'Could not reach Ollama. Make sure it is installed.');
  assert.equal(buildDetectFailureStatus('boom').text, 'Could not reach Ollama. Make sure it is installed.');
});

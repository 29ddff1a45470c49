// Copies what this frame's media elements and audio contexts play into the page's one mixer, which posts it in blocks.

const SAMPLE_RATE = 48000;
const BLOCK_FRAMES = 4800;
const SILENT_BLOCKS_BEFORE_PAUSE = 20;

if (link.audioTap) return link.audioTap.start();

function toBase64(samples) {
  const bytes = new Uint8Array(samples.buffer);
  let text = '';
  for (let i = 0; i < bytes.length; i += 4096) text += String.fromCharCode(...bytes.subarray(i, i + 4096));
  return btoa(text);
}

const connect = AudioNode.prototype.connect;
const disconnect = AudioNode.prototype.disconnect;

function makeTap() {
  const block = new Float32Array(2 * BLOCK_FRAMES);
  let filled = 0;
  let silentBlocks = SILENT_BLOCKS_BEFORE_PAUSE;
  let running = true;
  let context = null;
  let mixer = null;

  function collect({inputBuffer}) {
    const left = inputBuffer.getChannelData(0);
    const right = inputBuffer.getChannelData(1);
    for (let i = 0; running && i < left.length; ++i) {
      block[filled++] = left[i];
      block[filled++] = right[i];
      if (filled < block.length) continue;
      filled = 0;
      silentBlocks = block.some(sample => sample !== 0) ? 0 : silentBlocks + 1;
      if (silentBlocks < SILENT_BLOCKS_BEFORE_PAUSE) link.post('link:audio', toBase64(block));
    }
  }

  // Returns the gain node through which the stream is heard.
  function add(stream) {
    if (!context) {
      context = new AudioContext({sampleRate: SAMPLE_RATE, latencyHint: 'playback'});
      mixer = context.createScriptProcessor(4096, 2, 2);
      mixer.onaudioprocess = collect;
      connect.call(mixer, context.destination);  // It plays nothing, but runs only when connected.
    }
    const gain = context.createGain();
    gain.source = context.createMediaStreamSource(stream);
    connect.call(gain.source, gain);
    connect.call(gain, mixer);
    return gain;
  }

  return {add, start: () => void (running = true), stop: () => void (running = false)};
}

const tap = link.audioTap = link.shared.audioTap ?? makeTap();

// Audio contexts: whatever is connected to the speakers is connected to a stream as well.
const outlets = new WeakMap();
function outletOf(context) {
  if (!outlets.has(context)) {
    const outlet = context.createMediaStreamDestination();
    outlet.heardThrough = tap.add(outlet.stream);
    outlets.set(context, outlet);
  }
  return outlets.get(context);
}
const isSpeaker = node => node instanceof AudioDestinationNode && node.context instanceof AudioContext;
for (const [name, original] of Object.entries({connect, disconnect})) {
  AudioNode.prototype[name] = function(...values) {
    const result = original.apply(this, values);
    if (isSpeaker(values[0])) original.call(this, outletOf(this.context), ...values.slice(1, 2));
    return result;
  };
}

// Media elements. One that the page routes through an audio context is heard there.
const watched = new WeakSet();
const routed = new WeakSet();
const createSource = AudioContext.prototype.createMediaElementSource;
AudioContext.prototype.createMediaElementSource = function(element) {
  routed.add(element);
  return createSource.call(this, element);
};

function watch(element) {
  if (!(element instanceof HTMLMediaElement) || watched.has(element)) return;
  watched.add(element);
  let gain = null;
  let capturedSource = null;
  const followVolume = () => gain && (gain.gain.value = element.muted ? 0 : element.volume);
  function capture() {
    const source = element.srcObject ?? element.currentSrc;
    if (routed.has(element) || source === capturedSource) return;
    const tracks = element.captureStream().getAudioTracks();
    gain?.disconnect();
    gain = tracks.length ? tap.add(new MediaStream(tracks)) : null;
    capturedSource = gain && source;
    followVolume();
  }
  element.addEventListener('playing', capture);
  element.addEventListener('volumechange', followVolume);
  for (const name of ['emptied', 'ended']) element.addEventListener(name, () => capturedSource = null);
  if (!element.paused && element.readyState > element.HAVE_CURRENT_DATA) capture();
}

// The events of an element outside the document do not pass the window.
const play = HTMLMediaElement.prototype.play;
HTMLMediaElement.prototype.play = function() {
  watch(this);
  return play.call(this);
};
addEventListener('play', event => watch(event.target), true);
document.querySelectorAll('audio, video').forEach(watch);

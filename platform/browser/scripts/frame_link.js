
// Gives this document a link to the client. Runs before the page's scripts, with QWebChannel in scope.

const LINK = Symbol.for('frame-link');
const HELLO = 'frame-link:hello';
if (window[LINK] || location.protocol === 'chrome-error:') return;

const id = crypto.getRandomValues(new Uint32Array(3)).join('-');
const handlers = new Map();
const handle = (name, values) => handlers.get(name)?.(...values);

// Opens the engine's channel, and relays for the child frames.
function linkTopFrame() {
  const ports = new Map();
  const queue = [];
  let client = null;
  const send = (...message) => client ? client.post(...message, () => {}) : queue.push(message);

  function open() {
    if (!window.qt?.webChannelTransport) return setTimeout(open, 5);
    new QWebChannel(qt.webChannelTransport, channel => {
      client = channel.objects.frames;
      client.deliver.connect((frame, name, values) => {
        if (frame === id) handle(name, values);
        else ports.get(frame)?.postMessage([name, values]);
      });
      for (const message of queue.splice(0)) send(...message);
    });
  }

  addEventListener('message', event => {
    if (event.data?.[0] !== HELLO || !event.ports.length) return;
    event.stopImmediatePropagation();
    const child = event.data[1];
    ports.set(child, event.ports[0]);
    event.ports[0].onmessage = ({data: [name, values]}) => {
      if (name === 'link:gone') ports.delete(child);
      send(child, name, values);
    };
  }, true);

  send(id, 'link:main', [location.href]);
  open();
  return (name, values) => send(id, name, values);
}

function linkChildFrame() {
  const {port1: port, port2} = new MessageChannel();
  const send = (name, values) => port.postMessage([name, values]);
  port.onmessage = ({data}) => handle(...data);
  top.postMessage([HELLO, id], '*', [port2]);
  send('link:child', [location.href]);
  addEventListener('load', () => send('link:loaded', [location.href]));
  addEventListener('pagehide', () => send('link:gone', []));
  return send;
}

const send = window === top ? linkTopFrame() : linkChildFrame();
const link = {
  id,
  post: (name, ...values) => void send(name, values),
  on: (name, handler) => handlers.set(name, handler),
  // The top frame's link, for what a page's frames share; this frame's own if it cannot reach that one.
  get shared() {
    try {
      return top[LINK] ?? link;
    } catch {
      return link;
    }
  },
};
Object.defineProperty(window, LINK, {value: link});

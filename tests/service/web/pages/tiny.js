// The tiny channel's page: keeps a WebSocket to the server and relays between it and the client.

const CONNECTED = 3, CONNECT_ERROR = 4, DISCONNECTED = 5;
const NO_CONNECTION = 1001;
const HEARTBEAT_MS = 2000;
const RECONNECT_MS = 1000;

const pending = new Map();  // The text of each request, by its number.
let socket = null;
let reconnection = 0;

const isOpen = () => socket?.readyState === WebSocket.OPEN;
const send = message => socket.send(JSON.stringify(message));

function answer(seq, rsp) {
  tinysdk.OnNativeCsRequestRsp(seq, pending.get(seq) ?? '', JSON.stringify({rsp}));
  pending.delete(seq);
}

function failPending() {
  for (const seq of [...pending.keys()]) answer(seq, {channelCode: NO_CONNECTION, errMsg: 'no connection'});
}

function receive(message) {
  if (message.push) tinysdk.OnServerPushArrived(JSON.stringify(message.push));
  else if (message.freeze) clearInterval(heartbeat);
  else answer(message.seq, message.rsp);
}

function close() {
  clearTimeout(reconnection);
  if (!socket) return;
  socket.onclose = socket.onmessage = socket.onopen = null;
  socket.close();
  socket = null;
}

function connect(parameters) {
  close();
  let opened = false;
  socket = new WebSocket(parameters.websocketUrl);
  socket.onmessage = event => receive(JSON.parse(event.data));
  socket.onopen = () => {
    opened = true;
    send({connect: parameters});
    tinysdk.OnTinyHeartBeat();
    tinysdk.OnImportantTinyEvent(CONNECTED);
  };
  socket.onclose = event => {
    tinysdk.OnImportantTinyEvent(opened ? DISCONNECTED : CONNECT_ERROR, String(event.code));
    failPending();
    reconnection = setTimeout(connect, RECONNECT_MS, parameters);
  };
}

function request(text) {
  const {seq, data} = JSON.parse(text);
  pending.set(seq, data);
  if (isOpen()) send({seq, request: JSON.parse(data)});
  else failPending();
}

function control(text) {
  const call = JSON.parse(text);
  if (isOpen()) send({api: call});
  if (call.func !== 'close' || !socket) return;
  close();
  tinysdk.OnImportantTinyEvent(DISCONNECTED);
  failPending();
}

// The page of the general edition is loaded but never used, and has no such object.
const heartbeat = window.tinysdk && setInterval(() => tinysdk.OnTinyHeartBeat(), HEARTBEAT_MS);

external.registerJsFunctionToNativeCallback(request, 'SendCsRequestForNative');
external.registerJsFunctionToNativeCallback(request, 'SendCsRequestForWeb');
external.registerJsFunctionToNativeCallback(control, 'callTinySdkApi');
external.registerJsFunctionToNativeCallback(text => connect(JSON.parse(text)), 'tinyConnect');

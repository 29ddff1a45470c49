// The page's side of the bridge. `link` carries its messages; `firstIds` continues the count of the previous document.

const ids = link.shared.bridgeIds ??= link.shared === link && window !== top
    ? {context: Math.floor((1 + Math.random()) * 2 ** 30), request: 0}  // Apart from those of the other frames.
    : firstIds;
function nextId(kind) {
  const id = ids[kind];
  ids[kind] = (id + 1) | 0;
  return id;
}

const pendingCalls = new Map();
const registeredFunctions = new Map();
const isText = value => typeof value === 'string';
const isFunction = value => typeof value === 'function';
const isInteger = value => typeof value === 'number' && value === (value | 0);

function nativeCall(name, parameters, callback) {
  if (!isText(name) || !Array.isArray(parameters)) return 'Invalid function parameters';
  const text = parameters.length === 1 ? parameters[0] : '';
  if (!isText(text)) return 'second function parameter is not string';
  const contextId = nextId('context');
  const requestId = nextId('request');
  if (arguments.length === 3 && isFunction(callback)) pendingCalls.set(`${contextId}/${requestId}`, callback);
  link.post('jsInvoke', contextId, requestId, name, text);
  return requestId;
}

link.on('jsInvokeExecuted', (contextId, requestId, result) => {
  const key = `${contextId}/${requestId}`;
  const callback = pendingCalls.get(key);
  pendingCalls.delete(key);
  callback?.call(window, result);
});

function registerJsFunctionToNativeCallback(callee, name) {
  if (arguments.length !== 2 || !isFunction(callee) || !isText(name)) throw new Error('register function error');
  const contextId = nextId('context');
  const key = `${contextId}/${name}`;
  const known = registeredFunctions.has(key);
  if (!known) registeredFunctions.set(key, callee);
  link.post('jsRegistFunction', contextId, name);
  return known ? 'func has been registed' : 'succeed';
}

link.on('nativeCallJsFunction', (contextId, sequence, name, argument) => {
  registeredFunctions.get(`${contextId}/${name}`)?.call(window, argument);
});

function notify(valid, name, ...values) {
  if (!valid) throw new Error('param error!');
  link.post(name, ...values);
  return 'succeed';
}

const tinysdk = {
  OnServerPushArrived(text) {
    return notify(arguments.length === 1 && isText(text), 'TinyToClient_ServerPushArrived', text);
  },
  OnImportantTinyEvent(event, text) {
    const information = arguments.length === 2 && isText(text) ? text : '';
    return notify(isInteger(event), 'TinyToClient_ImportantTinyEvent', event, information);
  },
  OnNativeCsRequestRsp(sequence, request, response) {
    const valid = arguments.length === 3 && isInteger(sequence) && isText(request) && isText(response);
    return notify(valid, 'TinyToClient_NativeCsRequestRsp', sequence, request, response);
  },
  OnTinyHeartBeat: () => notify(true, 'TinyToClient_OnTinyHeartBeat'),
};

window.external = Object.assign(window.external ?? {}, {
  nativeCall, nativeCallEX: nativeCall, nativeCallEx: nativeCall, registerJsFunctionToNativeCallback,
});
if (['swInitV3.html', 'swInit-tiny-pc-sdk'].some(mark => location.href.includes(mark))) {
  window.tinysdk = Object.assign(window.tinysdk ?? {}, tinysdk);
}

// Pages may probe for the generic query, which nothing serves.
let lastQuery = 0;
window.cefQuery = query => {
  setTimeout(() => query.onFailure?.(-1, 'The query has been canceled'));
  return ++lastQuery;
};
window.cefQueryCancel = () => false;

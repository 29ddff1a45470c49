// What the site's pages share: calls into the client, the site's CGIs, and the sample accounts.

const byId = id => document.getElementById(id);

function callClient(name, parameter = {}) {
  return new Promise(resolve => external.nativeCall(name, [JSON.stringify(parameter)], resolve));
}

// The client calls a page's functions through this one.
window.execGlobalCallback = (name, ...values) => window[name]?.(...values);

// The reply's result, or null if the site has refused.
async function cgi(path, form) {
  const options = form ? {method: 'POST', body: new URLSearchParams(form)} : {};
  const reply = await (await fetch(`/cgi-proxy/${path}`, options)).json();
  return reply.retcode === 0 ? reply.result : null;
}

// The client writes the user's cookies while the page loads, so the first attempts may come too early.
async function cgiAsUser(path, attempts = 20) {
  const result = await cgi(path);
  if (result || attempts <= 1) return result;
  await new Promise(resolve => setTimeout(resolve, 250));
  return cgiAsUser(path, attempts - 1);
}

function element(tag, properties, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function setCookies(cookies) {
  for (const [name, value] of Object.entries(cookies)) document.cookie = `${name}=${value}; path=/`;
}

// `authority` is "messenger" for a key that has yet to be exchanged for a ticket, and "site" for a ticket.
async function authenticate(authority, {login, password}, onLoggedIn) {
  const user = await cgi('sample/authenticate', {authority, login, password});
  byId('error').textContent = user ? '' : '账号或密码不正确';
  if (user) onLoggedIn(user);
}

async function offerSampleAccounts(authority, onLoggedIn) {
  for (const account of await cgi('sample/accounts')) {
    byId('accounts').append(element(
        'button', {onclick: () => authenticate(authority, account, onLoggedIn)},
        element('i', {}, account.teaches ? account.nickname[0] : account.nickname.slice(-1)),
        element('span', {}, account.nickname, element('small', {}, account.teaches ? '老师' : '学生'))));
  }
}

function siteTickets({uin, key}) {
  return {uid_uin: uin, uin, p_uin: uin, p_luin: uin, uid_a2: key, uid_type: 4, uid_origin_uid_type: 4,
          uid_origin_auth_type: 0, uid_appid: '1'};
}

// Adapts the messenger's login page to the window, and submits its form if it is given an account. It runs many
// times while the page loads, so it takes nothing for granted and submits the form only once.
(({uin, password}) => {
  const hide = element => element?.setAttribute('style', 'display: none; ');
  const inForm = id => window.frames[0]?.document.getElementById(id);

  for (const form of ['q', 'p']) {
    const stayLoggedIn = inForm(`${form}_low_login_enable`);
    if (stayLoggedIn?.className === 'uncheck') stayLoggedIn.click();
    hide(inForm(`${form}_low_login_box`));
  }
  hide(document.querySelector('.login-tab-close'));
  hide(document.getElementById('title_0'));
  hide(document.getElementById('title_2'));
  document.querySelector('.submit')?.setAttribute('style',
      'background-image: linear-gradient(90deg, #FFDB66 0%, #FFC94D 100%);border-radius: 18px;color:#000');

  if (!uin || !password || !inForm('login_button')) return;
  // The form is submitted once for each page it is on: each submission logs in, and a second login of the same
  // account while the first is under way is refused by the server, which ends the client.
  const form = window.frames[0].document.body;
  if (form.dataset.submitted) return;
  form.dataset.submitted = 'yes';
  inForm('switcher_plogin')?.click();
  inForm('u').value = uin;
  inForm('p').value = password;
  inForm('login_button').click();
})

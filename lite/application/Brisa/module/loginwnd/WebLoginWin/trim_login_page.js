// Trims a login page to what the client's window needs. Any of the elements may be missing.
(({keepPhoneTab, uin, password}) => {
  const byId = id => document.getElementById(id);
  const byClass = names => document.getElementsByClassName(names)[0];

  // The user stays logged in, and is not asked.
  for (const option of ['q_low_login_enable', 'p_low_login_enable'].map(byId)) {
    if (option?.className === 'uncheck') option.click();
  }
  const hidden = [...['p_low_login_box', 'q_low_login_box', 'title_0', 'title_2'].map(byId), byClass('login-tab-close')];
  for (const element of hidden) element?.style.setProperty('display', 'none');
  byClass('submit')?.setAttribute(
      'style', 'background-image: linear-gradient(90deg, #FFDB66 0%, #FFC94D 100%);border-radius: 18px;color:#000');
  if (!keepPhoneTab) byClass('login-tab login-tab-enabled-phone')?.remove();

  if (!uin || !password) return;
  byId('switcher_plogin')?.click();
  if (byId('u')) byId('u').value = uin;
  if (byId('p')) byId('p').value = password;
  byId('login_button')?.click();
})

// A console window's sign-in script: on the station's own origin it plants what the station's web front end keeps
// after a sign-in, then moves on to the console page. `writes` lists [store, key, value, onlyWhenNonBlank] with store
// "cookie", "localStorage" or "sessionStorage"; the shell's builder fills in every value.
(function (kind, expectedOrigin, targetUrl, writes) {
  if (window.location.origin !== expectedOrigin) return;
  try {
    writes.forEach(function (write) {
      var store = write[0];
      var value = String(write[2]);
      if (write[3] && value.trim() === '') return;
      if (store === 'cookie') document.cookie = value + '; path=/; SameSite=Lax';
      else window[store].setItem(write[1], value);
    });
  } catch (error) {
    console.error('Quorvella ' + kind + ' init failed', error);
  }
  // Runs again on the target page, where the address is equal: the move happens once.
  if (window.location.href !== targetUrl) window.location.replace(targetUrl);
})

// no service worker inside the shell

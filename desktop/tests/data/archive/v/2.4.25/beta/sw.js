// service worker of 2.4.25

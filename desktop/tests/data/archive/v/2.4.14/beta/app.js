document.documentElement.dataset.release = '2.4.14';
document.getElementById('vlt-release').textContent = 'Archived release 2.4.14';

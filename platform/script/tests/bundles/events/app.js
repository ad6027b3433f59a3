// The operating system's events reach the shell, the engine and the hook classes.
console.log('the app starts');
sim.os.openURL('lanthor://deep/link?code=7');
sim.os.continueUserActivity('https://lanthor.example/invite/42');
sim.os.remoteNotification({aps: {alert: 'Your order shipped'}});
sim.os.pushToken('0a1b2c');
sim.os.resignActive();
sim.os.enterBackground();
sim.os.enterForeground();
sim.os.becomeActive();
sim.os.memoryWarning();
sim.os.shortcut('com.lanthor.scan', 'Scan');
sim.os.rotate('landscapeLeft');
console.log('events raised');

console.log('before the exit');
setTimeout(function () { console.log('never'); }, 0);
sim.exit(4);
console.log('after the exit');

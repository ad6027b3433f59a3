// The smallest app: it reads the device, waits for a timer, and ends when nothing is left.
var state = sim.os.state();
console.log('hello from', state.systemVersion, 'on a', state.idiom);
setTimeout(function (what) {
  console.log('later:', what);
}, 5, 'a timer');
console.log('the script has returned; the timer keeps the run going');

function later() {
  console.log('the timer fires');
  throw new RangeError('out of range');
}
console.log('starting');
setTimeout(later, 1);

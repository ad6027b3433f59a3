function check(n) {
  throw new Error('the answer ' + n + ' was wrong');
}
host.require('shop').answerNow(function (n) {
  console.log('got', n);
  check(n);
});
console.log('not reached');

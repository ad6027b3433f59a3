// A typed-script module and a bridge module, with answers from other threads.
var shop = host.require('shop');
console.log('shop version', shop.version());
shop.buy('gold', {quantity: 2}, function (receipt, note) {
  console.log('bought:', receipt.msg, '-', note);
  var seen = 0;
  host.require('bridge').track('purchase', function (result, repeats) {
    seen++;
    console.log('tracked', result.event, 'repeats:', repeats, 'seen:', seen);
  });
});
try {
  shop.fail();
} catch (e) {
  console.log('caught:', e.message);
}

// The run ends at an uncaught error while a thread of the task pool is drawing the store's
// signing key: the store draws it when its first user, a product query, runs on the pool,
// and holds the drawing until the program stops its pool as it ends.
var purchase = host.require('purchase');
sim.store.holdKeyGeneration(function () {
  throw new Error('the app gives up while the store draws its key');
});
purchase.sk2QueryProducts(["coins.100"], function () {});

// The run ends with sim.exit(7) while a thread of the task pool is drawing the store's signing
// key: the store draws it when its first user, a product query, runs on the pool,
// and holds the drawing until the program stops its pool as it ends.
var purchase = host.require('purchase');
sim.store.holdKeyGeneration(function () {
  sim.exit(7);
});
purchase.sk2QueryProducts(["coins.100"], function () {});

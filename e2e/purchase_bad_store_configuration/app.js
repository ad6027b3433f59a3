// Never runs: the store's configuration names a product without its type, so the bundle is
// refused before the script starts.
console.log('the script ran');

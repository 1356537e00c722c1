// Helpers are added here as the tests need them.

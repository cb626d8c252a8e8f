// Carries the precompiled GoogleTest headers that the test sets reuse.

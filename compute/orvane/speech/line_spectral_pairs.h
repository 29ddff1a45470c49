#pragma once

// Between a predictor a[0..order], with a[0] = 1 and an even order, and its `order` line-spectral pairs: the cosines of
// the line-spectral frequencies, in descending order.

// Entries for pairs that it does not find, as with an unstable predictor, keep their values.
void MISTRA_CORBEL_LPC2LSP(double* lsp, const double* a, int order);
void MISTRA_CORBEL_LSP2LPC(double* a, const double* lsp, int order);

#pragma once

// Estimators of a predictor a[0..order] with a[0] = 1, and of its error. Silence gives the predictor 1, 0, 0, ...

// From the autocorrelation r[0..order].
void MISTRA_durbin(const double* r, int order, double* a, double* error);
// From `count` samples, with a lag window that keeps the formants from growing too sharp.
void MISTRA_seek_ar_LevinsonDurbin(const double* x, int count, int order, double* a, double* error);
void MISTRA_seek_ar_burg(const double* x, int count, int order, double* a, double* error);

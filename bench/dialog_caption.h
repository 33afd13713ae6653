/* The caption the benchmark finds both dialogs by. Plain #define: the
   resource compiler reads this file too. */
#ifndef VTNETCFG_BENCH_DIALOG_CAPTION_H
#define VTNETCFG_BENCH_DIALOG_CAPTION_H

#define DIALOG_CAPTION "Vantrel IP Configuration Utility"

#endif

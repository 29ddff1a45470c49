/*
 * Holds the scripts as string constants. One folds the page's bars; the other two share one body,
 * which reads the state from slideHelper and sends it to the program as JSON. The member names in
 * that JSON are the ones ParsePptInfo looks up, so both sides must change together. The shared
 * body is one long line once its pieces are joined, so each statement needs its semicolon and a
 * "//" comment would swallow the rest.
 */
#pragma once

// Scripts run in the online-document service's slide player.
namespace ZoqDocScripts {

// Folds away the page's own header bars, which the courseware window replaces.
inline constexpr char kHideTopBar[] = R"js((function () {
  const fold = id => {
    const element = document.getElementById(id);
    if (!element) return;
    element.style.height = '0px';
    element.style.flexBasis = '0px';
    element.style.visibility = 'hidden';
    element.style.opacity = 0;
  };
  ['header-top', 'vrelk-titlebar', 'pc-header', 'toolbar-pinned-button'].forEach(fold);
  const toolbar = document.getElementById('pc-header-toolbar');
  if (toolbar) toolbar.style.height = '50px';
  const slides = document.getElementsByClassName('pc-slide');
  if (slides.length > 0) slides[0].style.height = 0;
})();)js";

// Reports title, page count and page (from 0) through "OnGetZuzZoqDocPPTInfo".
#define ZOQ_DOC_REPORT_INFO                                                                                   \
  "var pptInfo_title = slideHelper.getTitle();"                                                               \
  "var pptInfo_totalPage = slideHelper.getPageCount();"                                                       \
  "var pptInfo_currentPage = slideHelper.getCurrentPage();"                                                   \
  "var ppt_scale = '';"                                                                                       \
  "var slideContent = document.getElementById('slide-content');"                                              \
  "if (slideContent) ppt_scale = '' + slideContent.style.height + slideContent.style.width;"                  \
  "window.external.nativeCallEx('OnGetZuzZoqDocPPTInfo', [JSON.stringify({pptInfo_title, pptInfo_totalPage, " \
  "pptInfo_currentPage, ppt_scale})], answer => console.log('OnGetZuzZoqDocPPTInfo: ' + answer));"

// Reports once, at the moment it runs. The function around the body keeps its variables out of the
// page's globals.
inline constexpr char kReportInfo[] = "(function () {" ZOQ_DOC_REPORT_INFO "})();";

// Uses slideHelper without testing for it, so it must not run before the player is ready; it is
// injected only after a report has come in.
inline constexpr char kBindPageChange[] =
    "window.slideHelper.bindEvent('pageChange', function () {" ZOQ_DOC_REPORT_INFO "});";

#undef ZOQ_DOC_REPORT_INFO

}  // namespace ZoqDocScripts

// The classroom's additions to the PDF viewer: one page at a time, fitted, no scripts of the document, and a report
// of the page and its place in the window to the client on load, page change and resize.
'use strict';

document.addEventListener('webviewerloaded', () => {
  const options = window.PDFViewerApplicationOptions;
  const pageScrollMode = 3;
  const noSidebar = 0;
  // A user's stored preferences must not bring back what is switched off here.
  options.set('disablePreferences', true);
  options.set('isEvalSupported', false);
  options.set('enableScripting', false);
  options.set('workerSrc', 'build/pdf.worker.js');
  options.set('cMapUrl', 'cmaps/');
  options.set('standardFontDataUrl', 'standard_fonts/');
  options.set('scrollModeOnLoad', pageScrollMode);
  options.set('sidebarViewOnLoad', noSidebar);
  options.set('defaultZoomValue', 'page-fit');
  options.set('disableHistory', true);

  const app = window.PDFViewerApplication;
  let pending = false;
  function report() {
    if (!app.pdfDocument || !app.pdfViewer) return;
    const view = app.pdfViewer.getPageView(app.page - 1);
    if (!view || !view.div) return;
    const rect = view.div.getBoundingClientRect();
    const info = {
      pptInfo_title: document.title,
      pptInfo_totalPage: app.pagesCount,
      pptInfo_currentPage: app.page - 1,
      ppt_scale: '',
      viewRect: {x: rect.x, y: rect.y, width: rect.width, height: rect.height},
      winRect: {width: window.innerWidth, height: window.innerHeight},
    };
    window.external.nativeCallEx('OnGetZuzZoqDocPPTInfo', [JSON.stringify(info)], () => {});
  }
  // The viewer lays the page out anew in the same turn as these events, so the report waits for the next frame.
  function reportSoon() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      report();
    });
  }
  app.initializedPromise.then(() => {
    for (const name of ['pagesloaded', 'pagechanging', 'scalechanging', 'resize']) app.eventBus.on(name, reportSoon);
  });
});

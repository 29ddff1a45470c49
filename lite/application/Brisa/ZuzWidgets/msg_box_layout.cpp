#include <QCheckBox>
#include <QIcon>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Box = CZuzMsgBoxWidget;
using enum Box::ZuzMsgBoxID;

constexpr QSize kUntitledSize(400, 168);
constexpr QSize kTitledSize(400, 208);
constexpr QSize kIconSize(32, 32);
constexpr QSize kLargestTitle(290, 150);
constexpr int kTitleSlack = 5;
constexpr int kLargestContentHeight = 600;
constexpr int kTopSpacing = 32;
constexpr int kContentMargin = 28;
constexpr int kIconSpacing = 16;
constexpr int kButtonSpacing = 9;

struct Button {
  const char* text;  // Null for the caller's own.
  Box::ZuzMsgBoxID result;
};

struct ButtonSet {
  int style;
  std::vector<Button> buttons;
  unsigned resultOnClose;  // 0: the user has to choose, so the window has no close button.
};

const ButtonSet& ButtonSetOf(int style) {
  static constexpr Button kOk{QT_TRANSLATE_NOOP("CZuzMsgBoxWidget", "确定"), ZuzMsgBox_IDOK};
  static constexpr Button kCancel{QT_TRANSLATE_NOOP("CZuzMsgBoxWidget", "取消"), ZuzMsgBox_IDCANCEL};
  static constexpr Button kRetry{QT_TRANSLATE_NOOP("CZuzMsgBoxWidget", "重试"), ZuzMsgBox_IDRETRY};
  static constexpr Button kYes{QT_TRANSLATE_NOOP("CZuzMsgBoxWidget", "是"), ZuzMsgBox_IDYES};
  static constexpr Button kNo{QT_TRANSLATE_NOOP("CZuzMsgBoxWidget", "否"), ZuzMsgBox_IDNO};
  static const std::vector<ButtonSet> kSets = {
      {ZuzMsgBox_MB_OK, {kOk}, ZuzMsgBox_IDOK},
      {ZuzMsgBox_MB_OKCANCEL, {kOk, kCancel}, ZuzMsgBox_IDCANCEL},
      {ZuzMsgBox_MB_RETRYCANCEL, {kRetry, kCancel}, ZuzMsgBox_IDCANCEL},
      {ZuzMsgBox_MB_YESNO, {kYes, kNo}, ZuzMsgBox_IDNO},
      {ZuzMsgBox_MB_YESNOCANCEL, {kYes, kNo, kCancel}, 0},
      {ZuzMsgBox_MB_USERDEFINE,
       {{nullptr, ZuzMsgBox_IDBUTTON1}, {nullptr, ZuzMsgBox_IDBUTTON2}, {nullptr, ZuzMsgBox_IDBUTTON3}},
       0},
  };
  const auto set = std::ranges::find_if(kSets, [&](const ButtonSet& candidate) { return candidate.style & style; });
  return set == kSets.end() ? kSets.front() : *set;
}

// Null for no icon.
const char* IconNameOf(unsigned style) {
  if (style & ZuzMsgBox_MB_ICONWARNING) return "warning";
  if (style & ZuzMsgBox_MB_ICONINFORMATION) return "infor";
  if (style & ZuzMsgBox_MB_ICONERROR) return "error";
  if (style & ZuzMsgBox_MB_USERICON) ZUZ_FAULT();
  return (style & ZuzMsgBox_MB_USERICON) || Zuz::Core::IsAppForZuz() ? "infor" : nullptr;
}

}  // namespace

void SetMBIconLabelPixmap(QLabel* pIconImgLabel, unsigned style) {
  ZUZ_REQUIRE(pIconImgLabel);
  const char* name = IconNameOf(style);
  if (!name) return pIconImgLabel->hide();
  const QIcon icon(zuzSprintfSafeFmt(":/res/pic/common/MessageBox/sysmessagebox_{}File_big.svg", name));
  pIconImgLabel->setPixmap(icon.pixmap(kIconSize));
}

void CZuzMsgBoxWidget::setupUi() {
  SetRootWinStyle(RootWinStyle_NoTitle);
  if (auto* host = Zuz::Core::GetApplicationHost())
    host->OnZuzWidgetCreate(this, BaseLib::ICoreApplicationHost::EWT_MsgBox);
  setMsgboxSize();
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(nullptr, this);

  const int buttonMargin = Zuz::Core::IsAppForZuz() ? 12 : 28;
  const int spacingAboveButtons = BaseLib::Base::IsCurPlatformType_Mac() ? 10 : 55;
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  mainLayout()->addLayout(column);
  column->addSpacing(kTopSpacing);
  column->addLayout(BuildContent(), 1);
  column->addSpacing(spacingAboveButtons);
  column->addLayout(BuildButtonRow(buttonMargin));
  column->addSpacing(buttonMargin);

  for (const char* button : {"showMaxButton", "showMinButton", "showFullScreenButton"}) setProperty(button, false);
  onLoaded({});  // Reads and applies them.
}

void CZuzMsgBoxWidget::setMsgboxSize() {
  setMinimumSize(m_strTitle.isEmpty() ? kUntitledSize : kTitledSize);
  resize(minimumSize());
}

void CZuzMsgBoxWidget::BuildLabels() {
  if (!m_strTitle.isEmpty()) {
    m_pTitleTextLabel = new QLabel(m_strTitle, this);
    m_pTitleTextLabel->setObjectName("MsgBoxTitleTextLabel");
    m_pTitleTextLabel->setMaximumSize(kLargestTitle);
    m_pTitleTextLabel->ensurePolished();
    if (m_pTitleTextLabel->fontMetrics().horizontalAdvance(m_strTitle) + kTitleSlack > kLargestTitle.width()) {
      ZUZ_FAULT();
      m_pTitleTextLabel->setFixedWidth(kLargestTitle.width());
      m_pTitleTextLabel->setWordWrap(true);
    }
  }

  m_pContentTextLabel = new QLabel(m_strContentText, this);
  m_pContentTextLabel->setObjectName(m_pTitleTextLabel ? "MsgBoxContentTextLabelGray" : "MsgBoxContentTextLabel");
  m_pContentTextLabel->setWordWrap(true);
  m_pContentTextLabel->setMaximumHeight(kLargestContentHeight);
  m_pContentTextLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  connect(m_pContentTextLabel, &QLabel::linkActivated, this, &CZuzMsgBoxWidget::OnLinkActivated);
  UpdateContentTextLabelWithCountDownTime();

  m_pIconImgLabel = new QLabel(this);
  m_pIconImgLabel->setFixedSize(kIconSize);
}

QLayout* CZuzMsgBoxWidget::BuildContent() {
  BuildLabels();
  auto* content = new QVBoxLayout;
  content->setContentsMargins(kContentMargin, 0, kContentMargin, 0);
  content->setSpacing(0);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(kIconSpacing);
  content->addLayout(titleRow);

  if (!m_pTitleTextLabel) {
    m_pContentTextLabel->setMinimumHeight(kIconSize.height());  // A single line is level with the icon.
    titleRow->addWidget(m_pIconImgLabel, 0, Qt::AlignTop);
    titleRow->addWidget(m_pContentTextLabel, 0, Qt::AlignTop);
    return content;
  }

  const bool centred = !Zuz::Core::IsAppForD12();
  const Qt::Alignment alignment = centred ? Qt::AlignCenter : Qt::Alignment();
  const int spacingBelowTitle = centred ? 25 : 12;
  if (centred) titleRow->addStretch();
  titleRow->addWidget(m_pIconImgLabel, 0, alignment);
  titleRow->addWidget(m_pTitleTextLabel, 0, alignment);
  titleRow->addStretch();
  content->addSpacing(spacingBelowTitle);
  content->addWidget(m_pContentTextLabel, 1);
  return content;
}

QLayout* CZuzMsgBoxWidget::BuildButtonRow(int margin) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(margin, 0, margin, 0);
  row->setSpacing(kButtonSpacing);
  if (!m_strCheckBoxText.isEmpty()) {
    m_pCheckBox = new QCheckBox(m_strCheckBoxText, this);
    m_pCheckBox->setObjectName("MsgBoxCheckBox");
    row->addWidget(m_pCheckBox, 0, Qt::AlignLeft | Qt::AlignBottom);
  }
  row->addStretch();

  const char* look = Zuz::Core::IsAppForD12() ? "ZuzBigButton" : "ZuzSmallBtn";
  const bool oneFlat = m_nFlatBtnIndex >= 1 && m_nFlatBtnIndex <= MAX_BTN_NUM;
  for (int index = 0; index < MAX_BTN_NUM; ++index) {
    auto* button = new QPushButton(this);
    button->setObjectName(zuzSprintfSafeFmt("MsgBoxButton{} {}", index, look));
    button->setFlat(oneFlat ? index + 1 == m_nFlatBtnIndex : index > 0);
    button->hide();
    connect(button, &QPushButton::clicked, this, [this, index] { onBtnClicked(index); });
    row->addWidget(button);
    m_pBtn[index] = button;
  }
  return row;
}

void CZuzMsgBoxWidget::setMsgboxType() {
  const ButtonSet& set = ButtonSetOf(m_nMsgBoxStyle);
  for (int index = 0; const Button& button : set.buttons) {
    SetButtonText(index, button.text ? tr(button.text) : m_strBtnText[index]);
    m_pBtn[index]->setProperty("return_value", static_cast<unsigned>(button.result));
    m_pBtn[index]->setHidden(m_strBtnText[index].isEmpty());
    ++index;
  }
  if (set.resultOnClose) {
    *m_pResult = set.resultOnClose;
  } else {
    closeButton()->hide();
  }
  SetMBIconLabelPixmap(m_pIconImgLabel, m_nMsgBoxStyle);

  // A window with a minimum size does not grow with its text.
  ensurePolished();
  setMinimumHeight(std::max(minimumHeight(), heightForWidth(width())));
}

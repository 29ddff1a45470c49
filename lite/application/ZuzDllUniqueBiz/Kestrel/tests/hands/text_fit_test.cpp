// Every text of the classroom's hands-up, device, monitor, member and notice windows fits the widget that shows it,
// as the window comes up at its own size.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QToolButton>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

namespace {

using service::Directory;

// Room that a text needs beyond the widget's contents, in pixels; empty when it fits.
struct Clipping {
  QString widget;
  QString text;
  QSize needed;
  QSize given;
};

QSize NeededByLabel(const QLabel& label) {
  const QRect contents = label.contentsRect();
  if (label.wordWrap()) {
    // Wrapped text may take the whole width, and then needs this height.
    const int height = label.heightForWidth(label.width());
    return {contents.width(), height - (label.height() - contents.height())};
  }
  if (Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    document.setHtml(label.text());
    return document.size().toSize();
  }
  return label.fontMetrics().size(0, label.text());
}

// The text's own size with the icon beside or above it, against the contents rectangle that the style leaves inside
// border and padding. Empty when the button shows no text.
QSize NeededByButton(const QAbstractButton& button, QSize& given) {
  const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
  const QSize icon = button.icon().isNull() ? QSize(0, 0) : button.iconSize();
  QSize content(text.width() + (icon.width() > 0 ? icon.width() + 4 : 0), std::max(text.height(), icon.height()));
  if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && icon.width() > 0) return {};
    if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
      content = {std::max(text.width(), icon.width()), text.height() + icon.height()};
    // Tool buttons have no contents rectangle of their own: the width the style wants for that content must fit.
    // Its height may be a minimum of the style sheet's.
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.toolButtonStyle = tool->toolButtonStyle();
    given = button.size();
    return {button.style()->sizeFromContents(QStyle::CT_ToolButton, &option, content, &button).width(),
            content.height()};
  }
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
  given = button.style()->subElementRect(contents, &option, &button).size();
  return content;
}

std::vector<Clipping> ClippedTexts(const QWidget& window) {
  std::vector<Clipping> clipped;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window) || widget->width() <= 0) continue;
    QSize needed, given;
    QString text;
    if (const auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
      text = label->text();
      needed = NeededByLabel(*label);
      given = label->contentsRect().size();
    } else if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
      text = button->text();
      needed = NeededByButton(*button, given);
      if (needed.isEmpty()) continue;
    } else {
      continue;
    }
    if (needed.width() > given.width() || needed.height() > given.height())
      clipped.push_back({widget->objectName(), text, needed, given});
  }
  return clipped;
}

std::string Describe(const std::vector<Clipping>& clipped) {
  std::string text;
  for (const Clipping& clip : clipped) {
    text += clip.widget.toStdString() + " \"" + clip.text.toStdString() + "\" needs " +
            std::to_string(clip.needed.width()) + "x" + std::to_string(clip.needed.height()) + ", has " +
            std::to_string(clip.given.width()) + "x" + std::to_string(clip.given.height()) + "\n";
  }
  return text;
}

class TextFitTest : public HandsTest {};

TEST_F(TextFitTest, NoTextOfTheTwelveDescriptionsIsClipped) {
  for (const char* description : {
           ":/ForZuz/LiveClassRoom/Teacher/handsupcontroller.ui",
           ":/res/ui/classroom/handsup/handsuplistitem.ui",
           ":/ForZuz/LiveClassRoom/Share/handsup/student/EditQuestionWinController.ui",
           ":/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/MicCtlWndController.ui",
           ":/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/VoiceCtlWndController.ui",
           ":/res/ui/classroom/streammonitorwnd.ui",
           ":/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/StudentLabelWgt.ui",
           ":/ForZuz/LiveClassRoom/Teacher/Notices/NoticesFrame.ui",
           ":/ForZuz/LiveClassRoom/Teacher/Notices/ZuzEditNoticeWnd.ui",
           ":/ForZuz/LiveClassRoom/Teacher/CourseSettingWnd.ui",
           ":/ForZuz/LiveClassRoom/Teacher/MarketingToolsTips/TeacherMarketingToolsTipsController.ui",
           ":/ForZuz/LiveClassRoom/Teacher/OpenClassByTermIDWnd/OpenClassByTermIDWndController.ui",
       }) {
    SCOPED_TRACE(description);
    QWidget& shown = Load(description, Directory::kTermId);
    shown.show();
    test_support::ProcessEvents();
    Screenshot(shown, QString("text-fit-") + QFileInfo(description).baseName());
    EXPECT_EQ(Describe(ClippedTexts(shown)), "");
    delete &shown;
  }
}

// The measure itself: a label or button too narrow for its text is reported, a wide enough one is not.
TEST_F(TextFitTest, ANarrowLabelOrButtonIsReported) {
  QWidget window;
  auto* label = new QLabel("课堂成员管理", &window);
  auto* button = new QPushButton("暂时静音", &window);
  label->setObjectName("label");
  button->setObjectName("button");
  label->setGeometry(0, 0, label->sizeHint().width(), label->sizeHint().height());
  button->setGeometry(0, 40, button->sizeHint().width(), button->sizeHint().height());
  window.show();
  test_support::ProcessEvents();
  EXPECT_EQ(Describe(ClippedTexts(window)), "");

  label->resize(label->width() - 6, label->height());
  button->resize(button->fontMetrics().horizontalAdvance(button->text()) - 4, button->height());
  const auto clipped = ClippedTexts(window);
  ASSERT_EQ(clipped.size(), 2u) << Describe(clipped);
  EXPECT_EQ(clipped[0].widget, "label");
  EXPECT_EQ(clipped[1].widget, "button");

  label->setWordWrap(true);
  label->resize(label->width(), label->heightForWidth(label->width()));
  EXPECT_EQ(ClippedTexts(window).size(), 1u);
}

}  // namespace

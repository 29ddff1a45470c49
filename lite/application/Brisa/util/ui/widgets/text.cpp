/*
 * Sets and measures text on widgets, loads style sheets from the resources and fills labels with a
 * member's name and role icon. The substitutes for the default font are registered when the
 * application object is made.
 */
#include "lite/application/Brisa/util/ui/widgets/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

#include "lite/application/Brisa/interfaces/member_info.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

void SubstituteDefaultFont() {
  // Qt tries the substitutes in this order.
  QFont::insertSubstitutions(Zuz::UIUtil::Font::s_DefaultFontFamily,
                             {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei"});
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(SubstituteDefaultFont)

namespace Zuz::UIUtil {

void Font::SetFontPixelSize(QWidget* widget, int pixels) {
  ZUZ_REQUIRE(widget);
  QFont font = widget->font();
  // Qt ignores a size of 0 or less, and the font then keeps its old one.
  font.setPixelSize(pixels);
  widget->setFont(font);
}

QSize Font::GetTextSize(const QFont& font, const QString& strText) {
  ZUZ_REQUIRE(!strText.isEmpty(), QSize(0, 0));
  const QFontMetrics metrics(font);
  const QStringList lines = strText.split('\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // As wide as the widest line. A line break at the end counts as one more line: "a" with a break
  // after it is two lines high.
  return {width, lines.size() * metrics.height()};
}

void SetElidedText(QLabel* label, const QString& text, int width, Qt::TextElideMode mode) {
  ZUZ_REQUIRE(label);
  constexpr int kBorder = 2;
  // Measured with the label's present font and width, so set both first. A label of 100 pixels
  // leaves 98 for the text.
  label->setText(label->fontMetrics().elidedText(text, mode, width == 0 ? label->width() - kBorder : width));
  label->setToolTip(text);
}

QString LoadStyleSheetByFileName(const QString& name) {
  QFile file(zuzSprintfSafeFmt(":/qss/{}.qss", name));
  // A missing sheet is reported and gives an empty string.
  if (!ZUZ_CHECK_AS(AssertCheck, file.open(QIODevice::ReadOnly), "0")) return {};
  return QString::fromUtf8(file.readAll());
}

void MemberItem::SetRoleIcon(QLabel* label, int role, int gender) {
  ZUZ_REQUIRE(label);
  constexpr int kLastRole = 9;
  constexpr int kFemale = 2;
  const bool known = role >= 1 && role <= kLastRole;
  // Role 3 with gender 2 gives "3female", with any other gender "3male". Roles outside 1 to 9
  // share one default picture.
  const QString name = known ? QString::number(role) + (gender == kFemale ? "female" : "male") : "b_default_male";
  label->setPixmap(QPixmap(zuzSprintfSafeFmt(":/res/pic/common/eduroledefaulticon/{}.png", name)));
}

QString MemberItem::SetRoleText(QLabel* label, const MemberInfo* member, bool withRemark) {
  if (!ZUZ_CHECK_AS(AssertCheck, label && member, "0")) return {};
  // Without a nickname the number is shown. The nickname "Sam" with the remark "tutor" gives
  // "Sam(tutor)".
  QString text = member->nickName.isEmpty() ? QString::number(member->uin) : member->nickName;
  if (withRemark && !member->remark.isEmpty()) text += "(" + member->remark + ")";
  label->setTextFormat(Qt::PlainText);  // Users choose their own names.
  label->setText(text);
  label->setToolTip(text);
  return text;
}

}  // namespace Zuz::UIUtil

/*
 * Checks BezierCurve against values worked out by hand. Each test builds its own curves from
 * samples or cubics and reads back vertices, control points and pressures, or asks for distances,
 * hits and an outline. Point comparisons go through ExpectNear.
 */
#include <gtest/gtest.h>

#include "lite/application/Brisa/ZuzWidgets/WBoard/bezier_curve.h"

namespace {

void ExpectNear(QPointF actual, QPointF expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

}  // namespace

TEST(BezierCurve, ThinsSamplesAndRaisesLowPressures) {
  // Only the two ends survive here, so entry 1 holds the last sample's 0.2, not the middle one's
  // 0.3.
  const BezierCurve three({{0, 0}, {5, 1}, {10, 0}}, {0.05, 0.3, 0.2}, 0.1);
  EXPECT_EQ(three.getVertexSize(), 1);
  EXPECT_FLOAT_EQ(three.getPressure(0), 0.1f);
  EXPECT_FLOAT_EQ(three.getPressure(1), 0.2f);
  // A far interior point stays; a missing pressure is a half.
  const BezierCurve bent({{0, 0}, {1, 0}, {5, 8}, {9, 0}, {10, 0}}, {0.3}, 1.0, false);
  // (1, 0) and (9, 0) lie about 0.85 from the lines to the peak, within the tolerance of 1, and
  // are dropped.
  EXPECT_EQ(bent.getVertexSize(), 2);
  ExpectNear(bent.getVertex(0), {5, 8});
  EXPECT_FLOAT_EQ(bent.getPressure(2), 0.5f);
  // A tolerance of 0 still ends.
  EXPECT_EQ(BezierCurve({{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {}, 0, false).getVertexSize(), 2);
}

TEST(BezierCurve, SmoothsStraightAndSharpJoints) {
  // Collinear, equally spaced A, B, C: the tangent rule.
  const BezierCurve straight({{0, 0}, {10, 0}, {20, 0}}, true);
  // B minus a share of A to C: c2 lands on (6, 0), c1 on (8, 0).
  ExpectNear(straight.getC2(0), QPointF(10, 0) - 0.2 * QPointF(20, 0));
  ExpectNear(straight.getC1(0), QPointF(10, 0) - 0.1 * QPointF(20, 0));
  ExpectNear(straight.getC1(1), {20, 0});
  ExpectNear(straight.getC2(1), {20, 0});
  // A right angle: the 0.6 / 0.4 rule.
  const BezierCurve corner({{0, 0}, {10, 0}, {10, 10}}, true);
  ExpectNear(corner.getC2(0), 0.6 * QPointF(10, 0) + 0.4 * QPointF(0, 0));
}

TEST(BezierCurve, EditsRefuseIndicesOutsideTheChain) {
  BezierCurve curve({{0, 0}, {10, 0}, {20, 0}}, false);
  // Two segments allow indices 0 and 1; both calls must leave the chain alone.
  curve.setC1(-1, {99, 99});
  curve.setC1(2, {99, 99});
  ExpectNear(curve.getC1(0), {10, 0});
  curve.addPoint(0, 0.5);
  EXPECT_EQ(curve.getVertexSize(), 3);
  ExpectNear(curve.getVertex(0), {8.75, 0});  // de Casteljau on (0, 0), (10, 0), (10, 0), (10, 0)
  curve.removeVertex(-1);
  // Removing the origin makes the old vertex 0 the new origin.
  ExpectNear(curve.getOrigin(), {8.75, 0});
  EXPECT_EQ(curve.getVertexSize(), 2);
}

TEST(BezierCurve, MeasuresDistanceOutlineAndHits) {
  BezierCurve curve;
  curve.setOrigin({0, 0}, 0.5, false);
  curve.appendCubic({8, 0}, {16, 0}, {24, 0}, 0.5);
  QPointF nearest;
  qreal t = 0;
  // Control points at thirds make x = 24t, so x = 10 falls at t = 10/24.
  EXPECT_NEAR(BezierCurve::findDistance(curve, 0, {10, 5}, nearest, t), 5, 1e-9);
  ExpectNear(nearest, {10, 0});
  EXPECT_NEAR(t, 10.0 / 24, 1e-9);
  EXPECT_TRUE(curve.intersects(QPointF(12, 1), 2));
  EXPECT_FALSE(curve.intersects(QPointF(12, 5), 2));
  EXPECT_TRUE(curve.intersects(QRectF(20, -1, 8, 2)));
  EXPECT_FALSE(curve.intersects(QRectF(2, -1, 8, 2)));  // no vertex inside

  // Without pressure a lone segment still gets an outline.
  BezierCurve flat;
  flat.setOrigin({0, 0}, 0, false);
  flat.appendCubic({10, 0}, {20, 0}, {30, 0}, 0);
  EXPECT_TRUE(flat.getStrokedPath(10, true).contains(QPointF(15, 1)));
}

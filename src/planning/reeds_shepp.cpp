// Closed forms follow Reeds & Shepp (1990), "Optimal paths for a car that goes both forwards and
// backwards", section 8, with the usual correction to the CCSCC word. Each base formula solves the goal
// in the start's frame scaled to a unit radius; the other words of a family come from the same formula
// by reversing time (x, phi negated), reflecting (y, phi negated) and reading the word backwards.
#include "planning/reeds_shepp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace planning {

namespace {

constexpr double kTol = 1e-10;  // accepts lengths a rounding error below zero
constexpr double kHalfPi = 0.5 * kPi;

using S = RsSegment;
using Word = std::array<S, 5>;

// Unused places are filled with kNone; the count passed along with a word says how many places are
// real.
constexpr Word kLRL{S::kLeft, S::kRight, S::kLeft, S::kNone, S::kNone};
constexpr Word kRLR{S::kRight, S::kLeft, S::kRight, S::kNone, S::kNone};
constexpr Word kLRLR{S::kLeft, S::kRight, S::kLeft, S::kRight, S::kNone};
constexpr Word kRLRL{S::kRight, S::kLeft, S::kRight, S::kLeft, S::kNone};
constexpr Word kLRSL{S::kLeft, S::kRight, S::kStraight, S::kLeft, S::kNone};
constexpr Word kRLSR{S::kRight, S::kLeft, S::kStraight, S::kRight, S::kNone};
constexpr Word kLSRL{S::kLeft, S::kStraight, S::kRight, S::kLeft, S::kNone};
constexpr Word kRSLR{S::kRight, S::kStraight, S::kLeft, S::kRight, S::kNone};
constexpr Word kLRSR{S::kLeft, S::kRight, S::kStraight, S::kRight, S::kNone};
constexpr Word kRLSL{S::kRight, S::kLeft, S::kStraight, S::kLeft, S::kNone};
constexpr Word kRSRL{S::kRight, S::kStraight, S::kRight, S::kLeft, S::kNone};
constexpr Word kLSLR{S::kLeft, S::kStraight, S::kLeft, S::kRight, S::kNone};
constexpr Word kLSR{S::kLeft, S::kStraight, S::kRight, S::kNone, S::kNone};
constexpr Word kRSL{S::kRight, S::kStraight, S::kLeft, S::kNone, S::kNone};
constexpr Word kLSL{S::kLeft, S::kStraight, S::kLeft, S::kNone, S::kNone};
constexpr Word kRSR{S::kRight, S::kStraight, S::kRight, S::kNone, S::kNone};
constexpr Word kLRSLR{S::kLeft, S::kRight, S::kStraight, S::kLeft, S::kRight};
constexpr Word kRLSRL{S::kRight, S::kLeft, S::kStraight, S::kRight, S::kLeft};

// The goal in a word's frame, with the sine and cosine of its heading computed once for all words.
struct Goal {
  // x, y and phi are the goal's position and heading in units of the turning radius, or a mirrored
  // form of them.
  double x, y, phi, sinPhi, cosPhi;
};

void Polar(double x, double y, double& r, double& theta) {
  r = std::sqrt(x * x + y * y);
  theta = std::atan2(y, x);
}

// Section 8.1: L+ S+ L+.
bool LpSpLp(const Goal& g, double& t, double& u, double& v) {
  // (x - sin phi, y - 1 + cos phi) runs from the centre of the start's left circle to that of the
  // goal's. Its length is the straight and its direction the heading on it; v is the turn left
  // over. For a goal at (4, 2) facing backwards this gives t = 0, u = 4, v = pi.
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  Polar(x - sinPhi, y - 1.0 + cosPhi, u, t);
  // A negative t would mean reversing on an arc this word drives forwards, so the word does not
  // fit the goal.
  if (t < -kTol) return false;
  v = WrapAngle(phi - t);
  return v >= -kTol;
}

// Section 8.2: L+ S+ R+.
bool LpSpRp(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double t1, u1;
  // Here the vector runs from the start's left circle to the goal's right circle. The straight
  // crosses between the two, touching both, so centres closer than 2 have no such line. A goal at
  // (4, 2) with phi 0 has centres 4 apart: u = sqrt(12), and t and v are both pi / 6.
  Polar(x + sinPhi, y - 1.0 - cosPhi, u1, t1);
  u1 *= u1;
  if (u1 < 4.0) return false;
  u = std::sqrt(u1 - 4.0);
  t = WrapAngle(t1 + std::atan2(2.0, u));
  v = WrapAngle(t - phi);
  return t >= -kTol && v >= -kTol;
}

// Section 8.3: L+ R- L+ (and its relatives through the reversals).
bool LpRmL(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double u1, theta;
  Polar(x - sinPhi, y - 1.0 + cosPhi, u1, theta);
  // The middle circle touches both outer ones, so their centres can be at most 4 apart; beyond
  // that asin would have no value.
  if (u1 > 4.0) return false;
  u = -2.0 * std::asin(0.25 * u1);
  t = WrapAngle(theta + 0.5 * u + kPi);
  v = WrapAngle(phi - t + u);
  // v is left unchecked on purpose of the family: a positive v ends the word forwards, a negative
  // one backwards, and both are valid drives.
  return t >= -kTol && u <= kTol;
}

// Finds the first and last arcs (tau, omega) of a four-arc word once the middle arcs u and v are
// known. xi and eta are the offset between the outer circles' centres.
void TauOmega(double u, double v, double xi, double eta, double phi, double& tau, double& omega) {
  double delta = WrapAngle(u - v);
  double a = std::sin(u) - std::sin(delta);
  double b = std::cos(u) - std::cos(delta) - 1.0;
  double t1 = std::atan2(eta * a - xi * b, xi * a + eta * b);
  double t2 = 2.0 * (std::cos(delta) - std::cos(v) - std::cos(u)) + 3.0;
  // The arctangent leaves two opposite directions open; the sign of t2 picks the one that reaches
  // the goal.
  tau = t2 < 0 ? WrapAngle(t1 + kPi) : WrapAngle(t1);
  // Closes the heading balance: the first and third arcs add to the heading, the second and fourth
  // subtract, and the sum must be phi.
  omega = WrapAngle(tau - u + v - phi);
}

// Section 8.7: L+ R+ L- R-.
bool LpRupLumRm(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double xi = x + sinPhi, eta = y - 1.0 - cosPhi;
  double rho = 0.25 * (2.0 + std::sqrt(xi * xi + eta * eta));
  // This holds for outer centres at most 2 apart. Coinciding centres give rho = 0.5 and the
  // longest middle arcs, pi / 3 each.
  if (rho > 1.0) return false;
  u = std::acos(rho);
  TauOmega(u, -u, xi, eta, phi, t, v);
  return t >= -kTol && v <= kTol;
}

// Section 8.8: L+ R- L- R+.
bool LpRumLumRp(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double xi = x + sinPhi, eta = y - 1.0 - cosPhi;
  double rho = (20.0 - xi * xi - eta * eta) / 16.0;
  // Keeps the squared centre distance between 4 and 20, where acos is defined and the middle arcs
  // are at most a quarter turn.
  if (rho < 0.0 || rho > 1.0) return false;
  u = -std::acos(rho);
  if (u < -kHalfPi) return false;
  TauOmega(u, u, xi, eta, phi, t, v);
  return t >= -kTol && v >= -kTol;
}

// Section 8.9: L+ R-(pi/2) S- L-.
bool LpRmSmLm(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double xi = x - sinPhi, eta = y - 1.0 + cosPhi, rho, theta;
  Polar(xi, eta, rho, theta);
  // Below 2 the root would be negative. The later test u <= 0 asks for more, r of at least 2: a
  // squared distance of 20 gives r = 4 and a straight of -2.
  if (rho < 2.0) return false;
  double r = std::sqrt(rho * rho - 4.0);
  u = 2.0 - r;
  t = WrapAngle(theta + std::atan2(r, -2.0));
  v = WrapAngle(phi - kHalfPi - t);
  return t >= -kTol && u <= kTol && v <= kTol;
}

// Section 8.10: L+ R-(pi/2) S- R-.
bool LpRmSmRm(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double xi = x + sinPhi, eta = y - 1.0 - cosPhi, rho, theta;
  // The swapped arguments measure the angle from an axis a quarter turn away, which accounts for
  // the fixed quarter arc, so theta is t directly. A centre distance of 5 leaves a straight of -3.
  Polar(-eta, xi, rho, theta);
  if (rho < 2.0) return false;
  t = theta;
  u = 2.0 - rho;
  v = WrapAngle(t + kHalfPi - phi);
  return t >= -kTol && u <= kTol && v <= kTol;
}

// Section 8.11 (corrected): L+ R-(pi/2) S- L-(pi/2) R+.
bool LpRmSLmRp(const Goal& g, double& t, double& u, double& v) {
  const double x = g.x, y = g.y, phi = g.phi, sinPhi = g.sinPhi, cosPhi = g.cosPhi;
  double xi = x + sinPhi, eta = y - 1.0 - cosPhi, rho, theta;
  Polar(xi, eta, rho, theta);
  if (rho < 2.0) return false;
  // Both quarter arcs take up part of the way, so the straight is non-positive only from a squared
  // centre distance of 20 on; 40 gives u = 4 - 6 = -2.
  u = 4.0 - std::sqrt(rho * rho - 4.0);
  if (u > kTol) return false;
  t = WrapAngle(std::atan2((4.0 - u) * xi - 2.0 * eta, -2.0 * xi + (u - 4.0) * eta));
  v = WrapAngle(t - phi);
  return t >= -kTol && v >= -kTol;
}

// Calls sink(word, unit lengths, count, family) for every word that solves (x, y, phi) at unit radius.
template <class Sink>
void EnumerateWords(double x, double y, double phi, Sink&& sink) {
  // Shared by all the calls below and overwritten even by a formula that fails, so the values may
  // be used only behind its true result.
  double t, u, v;
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
  // Reversals and reflections negate phi, which negates its sine only.
  auto Variant = [&](double gx, double gy, double gphi) {
    // Callers pass phi itself or its exact negation, so comparing for equality is enough. At phi 0
    // both match, and the sine is 0 either way.
    return Goal{gx, gy, gphi, gphi == phi ? sinPhi : -sinPhi, cosPhi};
  };
  auto emit3 = [&](const Word& w, RsFamily f, double a, double b, double c) {
    sink(w, std::array<double, 5>{a, b, c, 0, 0}, 3, f);
  };
  auto emit4 = [&](const Word& w, RsFamily f, double a, double b, double c, double d) {
    sink(w, std::array<double, 5>{a, b, c, d, 0}, 4, f);
  };

  // CSC
  if (LpSpLp(Variant(x, y, phi), t, u, v)) emit3(kLSL, RsFamily::kCSC, t, u, v);
  // Time reversal: solve the goal mirrored front to back, then drive every length the other way. A
  // goal 3 straight behind becomes 3 ahead, solved as 0, 3, 0 and emitted as 0, -3, 0.
  if (LpSpLp(Variant(-x, y, -phi), t, u, v)) emit3(kLSL, RsFamily::kCSC, -t, -u, -v);
  // Reflection: solve the goal mirrored sideways, then swap left and right in the word. The
  // lengths keep their signs, as the driving direction does not change.
  if (LpSpLp(Variant(x, -y, -phi), t, u, v)) emit3(kRSR, RsFamily::kCSC, t, u, v);
  if (LpSpLp(Variant(-x, -y, phi), t, u, v)) emit3(kRSR, RsFamily::kCSC, -t, -u, -v);
  if (LpSpRp(Variant(x, y, phi), t, u, v)) emit3(kLSR, RsFamily::kCSC, t, u, v);
  if (LpSpRp(Variant(-x, y, -phi), t, u, v)) emit3(kLSR, RsFamily::kCSC, -t, -u, -v);
  if (LpSpRp(Variant(x, -y, -phi), t, u, v)) emit3(kRSL, RsFamily::kCSC, t, u, v);
  if (LpSpRp(Variant(-x, -y, phi), t, u, v)) emit3(kRSL, RsFamily::kCSC, -t, -u, -v);

  // The same goal seen from its own end, for the words read backwards.
  double xb = x * cosPhi + y * sinPhi;
  double yb = x * sinPhi - y * cosPhi;

  // CCC
  if (LpRmL(Variant(x, y, phi), t, u, v)) emit3(kLRL, RsFamily::kCCC, t, u, v);
  if (LpRmL(Variant(-x, y, -phi), t, u, v)) emit3(kLRL, RsFamily::kCCC, -t, -u, -v);
  if (LpRmL(Variant(x, -y, -phi), t, u, v)) emit3(kRLR, RsFamily::kCCC, t, u, v);
  if (LpRmL(Variant(-x, -y, phi), t, u, v)) emit3(kRLR, RsFamily::kCCC, -t, -u, -v);
  // Reading a word backwards puts its last arc first, hence v, u, t. Since the formula leaves v's
  // sign open, this also yields words whose first arc differs in direction from the last.
  if (LpRmL(Variant(xb, yb, phi), t, u, v)) emit3(kLRL, RsFamily::kCCC, v, u, t);
  if (LpRmL(Variant(-xb, yb, -phi), t, u, v)) emit3(kLRL, RsFamily::kCCC, -v, -u, -t);
  if (LpRmL(Variant(xb, -yb, -phi), t, u, v)) emit3(kRLR, RsFamily::kCCC, v, u, t);
  if (LpRmL(Variant(-xb, -yb, phi), t, u, v)) emit3(kRLR, RsFamily::kCCC, -v, -u, -t);

  // CCCC
  if (LpRupLumRm(Variant(x, y, phi), t, u, v)) emit4(kLRLR, RsFamily::kCCCC, t, u, -u, v);
  // The middle arcs are equally long but driven in opposite directions, so the one change of gear
  // lies between them.
  if (LpRupLumRm(Variant(-x, y, -phi), t, u, v)) emit4(kLRLR, RsFamily::kCCCC, -t, -u, u, -v);
  if (LpRupLumRm(Variant(x, -y, -phi), t, u, v)) emit4(kRLRL, RsFamily::kCCCC, t, u, -u, v);
  if (LpRupLumRm(Variant(-x, -y, phi), t, u, v)) emit4(kRLRL, RsFamily::kCCCC, -t, -u, u, -v);
  // Here both middle arcs run the same way, so u appears twice with one sign and the gear changes
  // lie before and after the pair.
  if (LpRumLumRp(Variant(x, y, phi), t, u, v)) emit4(kLRLR, RsFamily::kCCCC, t, u, u, v);
  if (LpRumLumRp(Variant(-x, y, -phi), t, u, v)) emit4(kLRLR, RsFamily::kCCCC, -t, -u, -u, -v);
  if (LpRumLumRp(Variant(x, -y, -phi), t, u, v)) emit4(kRLRL, RsFamily::kCCCC, t, u, u, v);
  if (LpRumLumRp(Variant(-x, -y, phi), t, u, v)) emit4(kRLRL, RsFamily::kCCCC, -t, -u, -u, -v);

  // CCSC
  if (LpRmSmLm(Variant(x, y, phi), t, u, v)) emit4(kLRSL, RsFamily::kCCSC, t, -kHalfPi, u, v);
  // The fixed quarter arc must change sign together with the solved lengths, or the word would
  // miss the goal.
  if (LpRmSmLm(Variant(-x, y, -phi), t, u, v)) emit4(kLRSL, RsFamily::kCCSC, -t, kHalfPi, -u, -v);
  if (LpRmSmLm(Variant(x, -y, -phi), t, u, v)) emit4(kRLSR, RsFamily::kCCSC, t, -kHalfPi, u, v);
  if (LpRmSmLm(Variant(-x, -y, phi), t, u, v)) emit4(kRLSR, RsFamily::kCCSC, -t, kHalfPi, -u, -v);
  if (LpRmSmRm(Variant(x, y, phi), t, u, v)) emit4(kLRSR, RsFamily::kCCSC, t, -kHalfPi, u, v);
  if (LpRmSmRm(Variant(-x, y, -phi), t, u, v)) emit4(kLRSR, RsFamily::kCCSC, -t, kHalfPi, -u, -v);
  if (LpRmSmRm(Variant(x, -y, -phi), t, u, v)) emit4(kRLSL, RsFamily::kCCSC, t, -kHalfPi, u, v);
  if (LpRmSmRm(Variant(-x, -y, phi), t, u, v)) emit4(kRLSL, RsFamily::kCCSC, -t, kHalfPi, -u, -v);
  // Read backwards, the quarter arc moves from second to third place and the straight to second.
  // The family tag stays kCCSC although the order is now arc, straight, arc, arc.
  if (LpRmSmLm(Variant(xb, yb, phi), t, u, v)) emit4(kLSRL, RsFamily::kCCSC, v, u, -kHalfPi, t);
  if (LpRmSmLm(Variant(-xb, yb, -phi), t, u, v)) emit4(kLSRL, RsFamily::kCCSC, -v, -u, kHalfPi, -t);
  if (LpRmSmLm(Variant(xb, -yb, -phi), t, u, v)) emit4(kRSLR, RsFamily::kCCSC, v, u, -kHalfPi, t);
  if (LpRmSmLm(Variant(-xb, -yb, phi), t, u, v)) emit4(kRSLR, RsFamily::kCCSC, -v, -u, kHalfPi, -t);
  if (LpRmSmRm(Variant(xb, yb, phi), t, u, v)) emit4(kRSRL, RsFamily::kCCSC, v, u, -kHalfPi, t);
  if (LpRmSmRm(Variant(-xb, yb, -phi), t, u, v)) emit4(kRSRL, RsFamily::kCCSC, -v, -u, kHalfPi, -t);
  if (LpRmSmRm(Variant(xb, -yb, -phi), t, u, v)) emit4(kLSLR, RsFamily::kCCSC, v, u, -kHalfPi, t);
  if (LpRmSmRm(Variant(-xb, -yb, phi), t, u, v)) emit4(kLSLR, RsFamily::kCCSC, -v, -u, kHalfPi, -t);

  // CCSCC
  if (LpRmSLmRp(Variant(x, y, phi), t, u, v))
    sink(kLRSLR, std::array<double, 5>{t, -kHalfPi, u, -kHalfPi, v}, 5, RsFamily::kCCSCC);
  // No backward readings are made here: L R S L R read from its end is R L S R L, a word the
  // reflected calls below already emit.
  if (LpRmSLmRp(Variant(-x, y, -phi), t, u, v))
    sink(kLRSLR, std::array<double, 5>{-t, kHalfPi, -u, kHalfPi, -v}, 5, RsFamily::kCCSCC);
  if (LpRmSLmRp(Variant(x, -y, -phi), t, u, v))
    sink(kRLSRL, std::array<double, 5>{t, -kHalfPi, u, -kHalfPi, v}, 5, RsFamily::kCCSCC);
  if (LpRmSLmRp(Variant(-x, -y, phi), t, u, v))
    sink(kRLSRL, std::array<double, 5>{-t, kHalfPi, -u, kHalfPi, -v}, 5, RsFamily::kCCSCC);
}

// The goal in the start's frame, in units of the radius: x ahead, y towards the left-turn side.
void LocalGoal(const PlanarState& from, const PlanarState& to, double radius, double& x, double& y, double& phi) {
  // The radius must be positive, since everything is divided by it. With radius 5, a goal 10 m
  // ahead and 5 m along the side axis becomes (2, 1). That axis is the local +X, so a "left" arc
  // bends towards +X and raises the heading when driven forwards.
  Vec2d d{to.x - from.x, to.z - from.z};
  x = Dot(d, Forward(from.heading)) / radius;
  y = Dot(d, SideAxis(from.heading)) / radius;
  phi = WrapAngle(to.heading - from.heading);
}

ReedsSheppPath MakePath(const Word& w, const std::array<double, 5>& unit, int count, RsFamily family,
                        double radius) {
  ReedsSheppPath p;
  p.family = family;
  p.radius = radius;
  p.count = count;
  // Lengths go from radius units to metres, so a quarter turn at radius 5 becomes about 7.85 m.
  // Segments snapped to zero keep their place in the list, and readers have to skip them.
  for (int i = 0; i < count; ++i) {
    p.types[i] = w[i];
    double len = unit[i] * radius;
    if (std::abs(len) < 1e-9) len = 0;  // rounding residue, not a manoeuvre
    p.lengths[i] = len;
    p.length += std::abs(len);
  }
  return p;
}

// Compares words without building a path; the result is in units of the radius.
double UnitLength(const std::array<double, 5>& unit, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += std::abs(unit[i]);
  return sum;
}

}  // namespace

double ReedsSheppPath::Curvature(int i) const {
  // The sign describes the steering only. Reverse is carried by the segment's negative length, so
  // backing along a left arc lowers the heading, as Advance expects.
  switch (types[i]) {
    case RsSegment::kLeft:
      return 1.0 / radius;
    case RsSegment::kRight:
      return -1.0 / radius;
    default:
      return 0.0;
  }
}

void AllReedsSheppPaths(const PlanarState& from, const PlanarState& to, double radius,
                        std::vector<ReedsSheppPath>& out) {
  // Clearing is the only difference from the appending form, which keeps what the list already
  // holds. Neither sorts: the words come in the order they are enumerated.
  out.clear();
  AppendReedsSheppPaths(from, to, radius, out);
}

void AppendReedsSheppPaths(const PlanarState& from, const PlanarState& to, double radius,
                           std::vector<ReedsSheppPath>& out) {
  double x, y, phi;
  LocalGoal(from, to, radius, x, y, phi);
  EnumerateWords(x, y, phi, [&](const Word& w, const std::array<double, 5>& unit, int count, RsFamily f) {
    out.push_back(MakePath(w, unit, count, f, radius));
  });
}

ReedsSheppPath ShortestReedsSheppPath(const PlanarState& from, const PlanarState& to, double radius) {
  double x, y, phi;
  LocalGoal(from, to, radius, x, y, phi);
  double best = std::numeric_limits<double>::infinity();
  ReedsSheppPath path;
  EnumerateWords(x, y, phi, [&](const Word& w, const std::array<double, 5>& unit, int count, RsFamily f) {
    double len = UnitLength(unit, count);
    // A path is built only when a word beats the best so far; between equal lengths the first one
    // enumerated stays, which keeps the choice repeatable.
    if (len < best) {
      best = len;
      path = MakePath(w, unit, count, f, radius);
    }
  });
  // Start and goal coincide, so the path is given no segments to drive.
  if (path.length < 1e-9) path.count = 0;
  return path;
}

double ReedsSheppDistance(const PlanarState& from, const PlanarState& to, double radius) {
  double x, y, phi;
  LocalGoal(from, to, radius, x, y, phi);
  double best = std::numeric_limits<double>::infinity();
  // Same minimum as the shortest-path search, but no path is ever built. Scaling by the radius
  // once at the end turns it into metres; without any solving word the result is infinite.
  EnumerateWords(x, y, phi, [&](const Word&, const std::array<double, 5>& unit, int count, RsFamily) {
    best = std::min(best, UnitLength(unit, count));
  });
  return best * radius;
}

PlanarState ReedsSheppStateAt(const ReedsSheppPath& path, const PlanarState& from, double distance) {
  PlanarState s = from;
  // A negative distance yields the start state, and one beyond the path's length yields its end.
  double left = std::max(0.0, distance);
  for (int i = 0; i < path.count && left > 0; ++i) {
    double len = path.lengths[i];
    // Distance counts metres driven, whatever the gear: on lengths 2 and -3, a distance of 4 goes
    // 2 m forwards and then 2 m back.
    double step = std::min(std::abs(len), left);
    s = Advance(s, len < 0 ? -step : step, path.Curvature(i));
    left -= step;
  }
  return s;
}

}  // namespace planning

#include "render/backend/tagged/jpeg/colour_products.h"

namespace chromel {
namespace {

void Fill(ColourProducts::Table& table, float factor) {
  for (int k = 0; k < 256; ++k) table[static_cast<size_t>(k)] = static_cast<float>(k) * factor;
}

ColourProducts Build() {
  ColourProducts p{};
  Fill(p.yr, 0.299f);
  Fill(p.yg, 0.587f);
  Fill(p.yb, 0.114f);
  Fill(p.cbr, -0.1687f);
  Fill(p.cbg, -0.3313f);
  Fill(p.cbb, 0.5f);
  Fill(p.crr, 0.5f);
  Fill(p.crg, -0.4187f);
  Fill(p.crb, -0.0813f);
  return p;
}

}  // namespace

const ColourProducts& SharedColourProducts() {
  // Two jobs may start encoding on different threads at once: the language
  // guarantees that exactly one of them builds the tables and the other waits.
  static const ColourProducts products = Build();
  return products;
}

}  // namespace chromel

// Lays any text out as any barcode type at any size and resolution: the
// texts come from wine records, tags and imports. The first bytes choose the
// type, the surface and the sizes; the rest is the text.
//
//   barcode_encode_fuzz build/fuzz/fuzz/barcode_encode_fuzz_seeds

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text/barcode_encode.h"

namespace {

constexpr size_t kHeader = 8;

int word(const uint8_t *data) { return data[0] | (data[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < kHeader) return 0;
  const auto type = static_cast<TBarCodeType>(data[0] % kBarCodeTypeCount);
  const uint8_t flags = data[1];
  const std::string_view text(reinterpret_cast<const char *>(data + kHeader), size - kHeader);

  const TBarcodeSymbol symbol = BarcodeEncode(type, text);
  // Every element has a width, and an unusable length carries no bars.
  for (const TBarcodeElement &e : symbol.elements)
    if (e.iWidth == 0) std::abort();
  if (!symbol.bUsable && !symbol.elements.empty()) std::abort();

  TBarcodeDrawContext context;
  context.bOwnSurface = flags & 1;
  context.bReportBarcode = flags & 2;
  context.ClearZone = flags & 4;
  context.AutoSizing = flags & 8;
  context.AutoPosition = flags & 16;
  context.Magnification = 0.2 + (flags >> 5) * 0.25;
  context.iWidth = context.iControlWidth = word(data + 2);
  context.iHeight = context.iControlHeight = word(data + 4);
  context.iPpiX = context.iPpiY = 5 + word(data + 6) % 4800;
  BarcodeLayout(context, type, text);
  for (const TBarcodeDrawOp &op : context.ops) {
    if (op.left > op.right || op.top > op.bottom) std::abort();
    if (op.step == TBarcodeStep::Outline && !context.bOwnSurface) std::abort();
  }
  // The report band's Code 128 stays inside the width it was given.
  if (context.bReportBarcode && (type == TBarCodeType::Code128 || type == TBarCodeType::EAN128))
    for (const TBarcodeDrawOp &op : context.ops)
      if (op.step != TBarcodeStep::Outline && op.right > context.iWidth) std::abort();
  return 0;
}

// Bounds, rays and the buffer handles.
#include "platform/engine/render/RenderTypes.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Implements box arithmetic on a centre and half size, text forms and the compute buffer checks.
// Corners are derived on demand, so growing a box means reading both, widening them and storing
// back through this method: corners 2 and 6 on an axis give extent 2 and centre 4.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) {
  Vector3 lo = min(), hi = max();
  lo = Vector3(std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z));
  hi = Vector3(std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z));
  SetMinMax(lo, hi);
}

bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = min(), hi = max();
  // Faces count as inside.
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

std::string Bounds::ToString() const {
  return "Center: " + center.ToString() + ", Extents: " + extents.ToString();
}

std::string Ray::ToString() const {
  return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString();
}

ComputeBuffer::ComputeBuffer(int32_t count, int32_t stride) : _count(count), _stride(stride) {
  if (count <= 0) throw System::ArgumentException("The buffer needs at least one element.", "count");
  // A stride of 12 passes; 6 throws.
  if (stride <= 0 || stride % 4 != 0)
    throw System::ArgumentException("The stride must be a positive multiple of 4.", "stride");
}

}  // namespace HalvaneEngine

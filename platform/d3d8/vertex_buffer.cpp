// Vertex buffer locking and upload.
#include "vertex_buffer.h"

#include <cstring>

#include "call_log.h"
#include "device.h"
#include "memory_use.h"

// Holds vertex data in a GL buffer and in a memory copy, and picks for each lock which of the two
// the caller writes to. Discarding and non-overwriting locks try to map the GL buffer, which
// leaves the memory copy stale; other locks use the memory copy, refreshed first if stale. Unlock
// then either unmaps or uploads, following the state that Lock recorded, so the two calls must
// alternate.
VertexBuffer::VertexBuffer(Device& owner, UINT length, DWORD usageFlags, DWORD format,
                           D3DPOOL poolWanted)
    : DeviceChild(owner), bytes(length, 0), usage(usageFlags), fvf(format), pool(poolWanted) {
  device.makeCurrent();
  glGenBuffers(1, &buffer);
  countGlObjectMade(GlObjectKind::Buffer);
  device.gl().bindArrayBuffer(buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), bytes.data(),
               usage & D3DUSAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

VertexBuffer::~VertexBuffer() {
  device.makeCurrent();
  // GL can reuse a deleted name, so the device drops its record of this one first.
  device.gl().forgetBuffer(buffer);
  glDeleteBuffers(1, &buffer);
  countGlObjectDeleted(GlObjectKind::Buffer);
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  if (!data) return failCall("Lock", D3DERR_INVALIDCALL, "no result pointer");
  if (locked) return failCall("Lock", D3DERR_INVALIDCALL, "buffer is already locked");
  const UINT length = static_cast<UINT>(bytes.size());
  // Offset and size 0 lock the whole buffer.
  if (offset == 0 && size == 0) size = length;
  if (offset > length || size > length - offset)
    return failCall("Lock", D3DERR_INVALIDCALL, "range outside the buffer");
  device.makeCurrent();
  device.gl().bindArrayBuffer(buffer);
  // A mapped write leaves the processor's copy stale until a lock that keeps the contents.
  const bool maps = device.capabilities().bufferMapping;
  if (maps && (flags & D3DLOCK_DISCARD) && !(flags & D3DLOCK_READONLY)) {
    // Invalidating the whole buffer lets draws still queued keep the old storage.
    void* storage = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(length),
                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    if (storage) {
      locked = mapped = bytesStale = true;
      lockFlags = flags;
      *data = static_cast<BYTE*>(storage) + offset;
      return D3D_OK;
    }
  }
  if (maps && (flags & D3DLOCK_NOOVERWRITE) && !(flags & (D3DLOCK_READONLY | D3DLOCK_DISCARD)) && size > 0) {
    // The caller promises not to touch bytes a queued draw reads, so no wait and no copy.
    void* storage = glMapBufferRange(GL_ARRAY_BUFFER, offset, static_cast<GLsizeiptr>(size),
                                     GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (storage) {
      locked = mapped = bytesStale = true;
      lockFlags = flags;
      *data = static_cast<BYTE*>(storage);
      return D3D_OK;
    }
  }
  if (bytesStale) {
    if (!fetchBytes()) return failCall("Lock", D3DERR_INVALIDCALL, "the GL driver cannot read the buffer back");
    bytesStale = false;
  }
  locked = true;
  lockOffset = offset;
  lockSize = size;
  lockFlags = flags;
  *data = bytes.data() + offset;
  return D3D_OK;
}

bool VertexBuffer::fetchBytes() {
  const auto length = static_cast<GLsizeiptr>(bytes.size());
  if (device.capabilities().bufferSubDataRead) {
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, length, bytes.data());
    return true;
  }
  const void* stored = glMapBufferRange(GL_ARRAY_BUFFER, 0, length, GL_MAP_READ_BIT);
  if (!stored) return false;
  std::memcpy(bytes.data(), stored, bytes.size());
  // False: the storage was lost while mapped, so what was read is undefined.
  return glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
}

HRESULT VertexBuffer::Unlock() {
  if (!locked) return failCall("Unlock", D3DERR_INVALIDCALL, "buffer is not locked");
  locked = false;
  // Lock never maps for a read-only request, so returning here leaves no mapping open.
  if (lockFlags & D3DLOCK_READONLY) return D3D_OK;
  device.makeCurrent();
  device.gl().bindArrayBuffer(buffer);
  if (mapped) {
    mapped = false;
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else if (lockFlags & D3DLOCK_DISCARD) {
    // New storage for the same name: draws still queued keep reading the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), nullptr, GL_STREAM_DRAW);
    // The new storage starts with undefined contents, so all bytes are sent, including those
    // outside the locked range.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes.size()), bytes.data());
  } else if (lockSize > 0) {
    // Only the locked range can have changed, so the rest of the GL buffer is left alone.
    glBufferSubData(GL_ARRAY_BUFFER, lockOffset, lockSize, bytes.data() + lockOffset);
  }
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return failCall("GetDesc", D3DERR_INVALIDCALL, "no result pointer");
  desc->Format = D3DFMT_VERTEXDATA;
  desc->Type = D3DRTYPE_VERTEXBUFFER;
  desc->Usage = usage;
  desc->Pool = pool;
  desc->Size = static_cast<UINT>(bytes.size());
  desc->FVF = fvf;
  return D3D_OK;
}

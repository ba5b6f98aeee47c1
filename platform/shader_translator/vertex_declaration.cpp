// Vertex declaration tokens: which stream, offset and type feeds each vertex input register, and
// the constants the declaration loads when its shader becomes current.
#include <d3d8.h>

#include <cstring>

#include "shader_translator.h"

namespace {

// Walks the declaration tokens once, in order, turning them into attribute bindings and constants.
// The parser carries the current stream and a running byte offset: selecting a stream resets the
// offset, while data and skip tokens advance it, so a binding's place depends on the tokens before
// it. Constant and extension tokens also consume the words that follow them. The first bad token
// stops the walk with a message, and entries already appended stay in the output. A type size of 0
// marks an unknown type.
uint32_t typeSize(uint32_t type) {
  switch (type) {
    case D3DVSDT_FLOAT1: return 4;
    case D3DVSDT_FLOAT2: return 8;
    case D3DVSDT_FLOAT3: return 12;
    case D3DVSDT_FLOAT4: return 16;
    case D3DVSDT_D3DCOLOR: return 4;
    case D3DVSDT_UBYTE4: return 4;
    case D3DVSDT_SHORT2: return 4;
    case D3DVSDT_SHORT4: return 8;
    default: return 0;
  }
}

// Holds references to the output and error string and keeps its position between tokens, so one
// parser serves one declaration.
class DeclarationParser {
 public:
  DeclarationParser(std::span<const uint32_t> tokens, int constantCount,
                    VertexShaderTranslation& out, std::string& error)
      : tokens_(tokens), constantCount_(static_cast<uint32_t>(constantCount)), out_(out),
        error_(error) {}

  bool run() {
    for (;;) {
      // Tested before each read, so an empty span fails here too.
      if (position_ >= tokens_.size()) return fail("the declaration ends without D3DVSD_END");
      const uint32_t token = tokens_[position_++];
      // The end token is compared as a whole value first; its type field has no case in the
      // switch, which would refuse it as unknown.
      if (token == D3DVSD_END()) return true;
      switch ((token & D3DVSD_TOKENTYPEMASK) >> D3DVSD_TOKENTYPESHIFT) {
        case D3DVSD_TOKEN_NOP:
          if (token != D3DVSD_NOP()) return failToken(token, "malformed NOP");
          break;
        case D3DVSD_TOKEN_STREAM:
          if (!stream(token)) return false;
          break;
        case D3DVSD_TOKEN_STREAMDATA:
          if (!streamData(token)) return false;
          break;
        case D3DVSD_TOKEN_CONSTMEM:
          if (!constants(token)) return false;
          break;
        case D3DVSD_TOKEN_EXT: {
          const uint32_t count = (token & D3DVSD_EXTCOUNTMASK) >> D3DVSD_EXTCOUNTSHIFT;
          // position_ is at most the size here, so the subtraction cannot wrap. The extension's
          // words are skipped unread.
          if (count > tokens_.size() - position_) return fail("an extension token runs past the end");
          position_ += count;
          break;
        }
        case D3DVSD_TOKEN_TESSELLATOR: return failToken(token, "tessellator input is not supported");
        default: return failToken(token, "unknown declaration token");
      }
    }
  }

 private:
  bool fail(const std::string& message) {
    error_ = "vertex declaration: " + message;
    return false;
  }
  bool failToken(uint32_t token, const std::string& message) {
    // position_ has already moved past the token, hence the - 1 to report its own index.
    return fail(message + " (token " + std::to_string(position_ - 1) + ", value " +
                std::to_string(token) + ")");
  }

  bool stream(uint32_t token) {
    if (token & D3DVSD_STREAMTESSMASK) return failToken(token, "tessellator streams are not supported");
    if (token & ~(D3DVSD_TOKENTYPEMASK | D3DVSD_STREAMNUMBERMASK))
      return failToken(token, "reserved bits in a stream selector");
    stream_ = (token & D3DVSD_STREAMNUMBERMASK) >> D3DVSD_STREAMNUMBERSHIFT;
    // Selecting a stream restarts at byte 0, even if the same stream was selected before.
    offset_ = 0;
    haveStream_ = true;
    return true;
  }

  bool streamData(uint32_t token) {
    if (!haveStream_) return failToken(token, "stream data before any D3DVSD_STREAM");
    // The load type bit separates two token forms: set, it skips bytes; clear, it loads a
    // register. Each form has its own reserved bits.
    if (token & D3DVSD_DATALOADTYPEMASK) {
      if (token & ~(D3DVSD_TOKENTYPEMASK | D3DVSD_DATALOADTYPEMASK | D3DVSD_SKIPCOUNTMASK))
        return failToken(token, "reserved bits in D3DVSD_SKIP");
      // Skips are counted in 4-byte units, so a count of 3 moves the offset by 12 bytes.
      offset_ += 4 * ((token & D3DVSD_SKIPCOUNTMASK) >> D3DVSD_SKIPCOUNTSHIFT);
      return true;
    }
    if (token & ~(D3DVSD_TOKENTYPEMASK | D3DVSD_DATATYPEMASK | D3DVSD_VERTEXREGMASK))
      return failToken(token, "reserved bits in D3DVSD_REG");
    const uint32_t type = (token & D3DVSD_DATATYPEMASK) >> D3DVSD_DATATYPESHIFT;
    const uint32_t inputRegister = (token & D3DVSD_VERTEXREGMASK) >> D3DVSD_VERTEXREGSHIFT;
    if (typeSize(type) == 0) return failToken(token, "unknown data type " + std::to_string(type));
    // Must precede the shifts below, and it also keeps the register within the 16 inputs the GLSL
    // emitter handles.
    if (inputRegister >= 16)
      return failToken(token, "input register v" + std::to_string(inputRegister) + " does not exist");
    if (loaded_ & (1u << inputRegister))
      return failToken(token, "input register v" + std::to_string(inputRegister) + " is loaded twice");
    loaded_ |= 1u << inputRegister;
    // The offset is stored before it advances: FLOAT3, D3DCOLOR and FLOAT2 in a row land at 0, 12
    // and 16.
    out_.attributes.push_back({inputRegister, stream_, offset_, type});
    offset_ += typeSize(type);
    return true;
  }

  bool constants(uint32_t token) {
    if (token & ~(D3DVSD_TOKENTYPEMASK | D3DVSD_CONSTCOUNTMASK | D3DVSD_CONSTADDRESSMASK))
      return failToken(token, "reserved bits in D3DVSD_CONST");
    const uint32_t count = (token & D3DVSD_CONSTCOUNTMASK) >> D3DVSD_CONSTCOUNTSHIFT;
    const uint32_t address = (token & D3DVSD_CONSTADDRESSMASK) >> D3DVSD_CONSTADDRESSSHIFT;
    // Both values come from narrow bit fields, so the sum cannot wrap. With 96 constants, address
    // 95 takes a count of 1 but not 2.
    if (address + count > constantCount_)
      return failToken(token, "constants past the last constant register");
    // Each constant takes four tokens. Checking the whole block first means no constant of a
    // truncated block is appended.
    if (4 * count > tokens_.size() - position_) return fail("D3DVSD_CONST data runs past the end");
    for (uint32_t i = 0; i < count; ++i) {
      ConstantDefinition definition;
      definition.registerNumber = address + i;
      // Copies the tokens' bits without numeric conversion. The value must be 16 bytes, to match
      // the four tokens stepped over next.
      std::memcpy(definition.value, &tokens_[position_], sizeof definition.value);
      position_ += 4;
      out_.constants.push_back(definition);
    }
    return true;
  }

  std::span<const uint32_t> tokens_;
  uint32_t constantCount_;
  VertexShaderTranslation& out_;
  std::string& error_;
  size_t position_ = 0;
  bool haveStream_ = false;
  uint32_t stream_ = 0;
  uint32_t offset_ = 0;
  // Bit N is set once vN is loaded. It is not reset by a stream change, so two streams cannot feed
  // the same register.
  uint32_t loaded_ = 0;
};

}  // namespace

bool parseVertexDeclaration(std::span<const uint32_t> declaration, int constantCount,
                            VertexShaderTranslation& out, std::string& error) {
  // Only these two lists are cleared; the other fields of out are left as they were.
  out.attributes.clear();
  out.constants.clear();
  return DeclarationParser(declaration, constantCount, out, error).run();
}

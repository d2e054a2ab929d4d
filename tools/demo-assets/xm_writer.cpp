/*
 * Turns an XmModule into the bytes of an XM file. WriteXm first checks the format's count limits.
 * It then writes the song header and a 256-entry order table, and appends each pattern and each
 * instrument in order through one ByteWriter. Each pattern is packed into a scratch ByteWriter
 * first, so its byte length is known before the pattern header that states it. Each instrument
 * writes a fixed-size header, one sample header and delta-coded 16-bit sample data. When a helper
 * finds a value out of range it returns false, and WriteXm then returns an empty vector instead of
 * a partial file.
 */
#include "tools/demo-assets/xm_writer.h"

#include <algorithm>

#include "base/little_endian.h"

namespace {

// Appends to one growing byte vector. Bytes hands out that vector by reference, so WriteXm can
// move the finished buffer out.
class ByteWriter {
public:
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) { Put16(&out_, v); }
    void U32(uint32_t v) { Put32(&out_, v); }
    // Fixed-size text field, padded with `fill`.
    void Text(const std::string& s, size_t size, uint8_t fill = 0)
    {
        // Always writes exactly size bytes, so a longer string is cut and a shorter one padded.
        // For example, Text("ab", 4) gives 'a', 'b', 0, 0.
        for (size_t i = 0; i < size; ++i)
            U8(i < s.size() ? static_cast<uint8_t>(s[i]) : fill);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    size_t Size() const { return out_.size(); }
    void Append(const std::vector<uint8_t>& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
    std::vector<uint8_t>& Bytes() { return out_; }

private:
    std::vector<uint8_t> out_;
};

// One cell in the packed form: a flag byte naming the fields that follow,
// or all five fields when that is no longer.
void PackCell(const XmCell& c, ByteWriter& w)
{
    // Bit 0x80 marks a packed cell, and bits 0x01 to 0x10 name which of the five fields follow. A
    // zero field is left out, so an empty cell is the single byte 0x80.
    uint8_t flags = 0x80;
    if (c.note) flags |= 0x01;
    if (c.instrument) flags |= 0x02;
    if (c.volume) flags |= 0x04;
    if (c.effect) flags |= 0x08;
    if (c.param) flags |= 0x10;
    // When all five fields are present, a flag byte plus five fields would take six bytes, so the
    // cell is written as its five plain bytes instead.
    if (flags == 0x9F) {
        w.U8(c.note);
        w.U8(c.instrument);
        w.U8(c.volume);
        w.U8(c.effect);
        w.U8(c.param);
        return;
    }
    w.U8(flags);
    if (c.note) w.U8(c.note);
    if (c.instrument) w.U8(c.instrument);
    if (c.volume) w.U8(c.volume);
    if (c.effect) w.U8(c.effect);
    if (c.param) w.U8(c.param);
}

// Rejects a row count outside 1..256. It also rejects a pattern whose channel count differs from
// the module's, because the cells are walked with the module's count.
bool WritePattern(const XmPattern& p, int channels, ByteWriter& w)
{
    if (p.rows < 1 || p.rows > 256 || p.channels != channels) return false;
    ByteWriter packed;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < channels; ++c)
            PackCell(p.At(r, c), packed);
    // The packed length is stored in 16 bits, so a longer pattern fails here instead of being
    // written with a wrong length.
    if (packed.Size() > 0xFFFF) return false;
    w.U32(9);  // pattern header length
    w.U8(0);   // packing type
    w.U16(static_cast<uint16_t>(p.rows));
    w.U16(static_cast<uint16_t>(packed.Size()));
    w.Append(packed.Bytes());
    return true;
}

bool WriteInstrument(const XmInstrument& ins, ByteWriter& w)
{
    const size_t kHeaderSize = 263;
    const size_t start = w.Size();
    if (ins.volumeEnvelope.size() > 12 || ins.volume > 64) return false;
    // Widening to 64 bits stops loopStart + loopLength from wrapping around in 32 bits before the
    // comparison.
    if (ins.loopLength && static_cast<uint64_t>(ins.loopStart) + ins.loopLength > ins.pcm.size()) return false;
    w.U32(static_cast<uint32_t>(kHeaderSize));
    w.Text(ins.name, 22);
    w.U8(0);      // type
    w.U16(1);     // one sample
    w.U32(40);    // sample header size
    w.Zeros(96);  // every note plays sample 0
    // Always writes 12 point slots and zero-fills the unused ones, so the header layout stays
    // fixed whatever the envelope size.
    for (size_t i = 0; i < 12; ++i) {
        XmEnvelopePoint p = i < ins.volumeEnvelope.size() ? ins.volumeEnvelope[i] : XmEnvelopePoint{0, 0};
        w.U16(p.tick);
        w.U16(p.value);
    }
    w.Zeros(48);  // panning envelope
    w.U8(static_cast<uint8_t>(ins.volumeEnvelope.size()));
    w.U8(0);  // panning points
    // A sustainPoint of -1 is written as 0. Whether sustain is actually used is decided by volType
    // below.
    w.U8(static_cast<uint8_t>(std::max(ins.sustainPoint, 0)));
    w.U8(0);  // volume loop start
    w.U8(0);  // volume loop end
    w.U8(0);  // panning sustain
    w.U8(0);  // panning loop start
    w.U8(0);  // panning loop end
    uint8_t volType = 0;
    if (!ins.volumeEnvelope.empty()) volType |= 1;
    // Bit 1 switches the envelope on. Bit 2 switches sustain on, and only when there is an
    // envelope to sustain.
    if (!ins.volumeEnvelope.empty() && ins.sustainPoint >= 0) volType |= 2;
    w.U8(volType);
    w.U8(0);  // panning type
    w.U8(ins.vibratoType);
    w.U8(ins.vibratoSweep);
    w.U8(ins.vibratoDepth);
    w.U8(ins.vibratoRate);
    w.U16(ins.fadeout);
    // The fields above add up to 241 bytes counted from start, so this pads the header with 22
    // zero bytes to reach 263.
    w.Zeros(kHeaderSize - (w.Size() - start));

    // Sample header; lengths are in bytes, 2 per 16-bit frame.
    w.U32(static_cast<uint32_t>(ins.pcm.size() * 2));
    // Frames become bytes at 2 per frame. For example, loopStart 100 and loopLength 50 write 200
    // and 100; with no loop, both are 0.
    w.U32(ins.loopLength ? ins.loopStart * 2 : 0);
    w.U32(ins.loopLength * 2);
    w.U8(ins.volume);
    w.U8(static_cast<uint8_t>(ins.finetune));
    w.U8(static_cast<uint8_t>((ins.loopLength ? 1 : 0) | 0x10));  // forward loop, 16-bit
    w.U8(ins.panning);
    w.U8(static_cast<uint8_t>(ins.relativeNote));
    w.U8(0);
    w.Text(ins.name, 22);

    // Sample data, delta coded.
    int16_t previous = 0;
    for (int16_t s : ins.pcm) {
        // Stores each frame's difference from the previous one in unsigned 16-bit arithmetic. For
        // example, frames 100 then -100 store 100, then 65336, which is -200 modulo 65536. Summing
        // the deltas with 16-bit wraparound gives the frames back.
        w.U16(static_cast<uint16_t>(static_cast<uint16_t>(s) - static_cast<uint16_t>(previous)));
        previous = s;
    }
    return true;
}

}  // namespace

// Enforces the module limits: 1 to 256 order entries, 1 to 256 patterns, at most 128 instruments
// and 1 to 32 channels.
std::vector<uint8_t> WriteXm(const XmModule& m)
{
    if (m.order.empty() || m.order.size() > 256 || m.patterns.empty() || m.patterns.size() > 256 ||
        m.instruments.size() > 128 || m.channels < 1 || m.channels > 32)
        return {};
    // Every order entry must name an existing pattern, or no file is produced.
    for (uint8_t o : m.order)
        if (o >= m.patterns.size()) return {};
    ByteWriter w;
    w.Text("Extended Module: ", 17);
    w.Text(m.name, 20);
    w.U8(0x1A);
    w.Text("quorvex demo-assets", 20);
    w.U16(0x0104);
    w.U32(276);  // header size from here on
    w.U16(static_cast<uint16_t>(m.order.size()));
    w.U16(0);  // restart position
    w.U16(static_cast<uint16_t>(m.channels));
    w.U16(static_cast<uint16_t>(m.patterns.size()));
    w.U16(static_cast<uint16_t>(m.instruments.size()));
    w.U16(1);  // linear frequency table
    w.U16(static_cast<uint16_t>(m.speed));
    w.U16(static_cast<uint16_t>(m.tempo));
    // The order table always takes 256 bytes, with zeros after the last real entry.
    for (size_t i = 0; i < 256; ++i)
        w.U8(i < m.order.size() ? m.order[i] : 0);
    for (const XmPattern& p : m.patterns)
        if (!WritePattern(p, m.channels, w)) return {};
    for (const XmInstrument& ins : m.instruments)
        if (!WriteInstrument(ins, w)) return {};
    // Moves the buffer out of the writer instead of copying it.
    return std::move(w.Bytes());
}

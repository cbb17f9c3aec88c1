#pragma once
// The framing of the host state: the magic number 0x21324356 ("VC2!"), the
// length of the XML text that follows, the text on one line, a zero byte; the
// framework's copyXmlToBinary writes it. Bytes from a host are read here
// rather than by the framework's XML reader: that reader recurses once per
// nested element, expands entities declared in a document type and copies a
// value whole for every character reference in it, so a crafted state could
// exhaust the stack or never end, and a large cord list took seconds.

#include <memory>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// Deepest nesting of elements accepted in a state (the instrument writes two:
// the root and its parameters).
inline constexpr int maxStateNesting = 16;

// Largest XML text accepted in a state, in bytes. The instrument writes about
// 15 kB without cords and at most 1.63 MB with the largest patch the readers
// keep (a cord between every pair of jacks that may be joined, colours and
// name as long as a patch keeps them, of the character that takes the most
// room once written). A larger one is not read at all.
inline constexpr int maxStateBytes = 2 << 20;

// Most elements and most attributes of one element accepted in a state (the
// instrument writes 230 elements, the root with three attributes and every
// parameter with two). The framework's value tree looks each property up one
// by one, so tens of thousands of attributes would take seconds to restore.
inline constexpr int maxStateElements = 4096;
inline constexpr int maxStateAttributes = 64;

// Most attributes in a whole state, and most different names of elements and
// attributes in it (the instrument writes 461 attributes and five names).
// The framework looks every name up in a pool of names that the whole
// program shares, and keeps a new one there in order, moving the names
// after it: two hundred thousand new names took seconds.
inline constexpr int maxStateAttributesInAll = 8192;
inline constexpr int maxStateNames = 1024;

// The XML element of a state block, or null when the block is not one: 8
// bytes or fewer, another magic number, or a length of 0 or with its top bit
// set. The text is the smaller of the length field and the block's size less
// 8 bytes, up to a zero byte, so a complete state is read without the zero
// byte after its text and with a length field larger than the block. Null as
// well when that text is longer than maxStateBytes, is not UTF-8, or is XML
// outside the plain form checked by xmlIsPlain. The elements are those the
// framework's reader makes of the text, without the text between elements,
// made in one pass over it.
std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes);

// True when `text` is an XML document in the plain form the instrument
// writes, on which the framework's reader takes no error path: an optional
// declaration, then one element whose tags, quoted attributes, text and
// entities (the five of XML and character references) are well formed,
// with no attribute twice in one tag, nested at most `maxDepth` deep, with
// at most maxStateElements elements, maxStateAttributes attributes in a tag,
// maxStateAttributesInAll in all and maxStateNames different names.
// Comments, CDATA sections, document types and processing instructions after
// the declaration are refused. Whatever follows the root element is not
// looked at, as the reader does not read it. Takes time in proportion to the
// text's length. When `facts` is given, a plain text's facts are put there.
struct PlainXmlFacts {
    size_t rootStartTagEnd = 0; // bytes from the text's start to the end of the root's start tag
    // Bytes of an attribute's value before each character reference in it,
    // summed: what the framework's reader copies again at those references.
    size_t referenceCopies = 0;
};
bool xmlIsPlain(const juce::String& text, int maxDepth, PlainXmlFacts* facts = nullptr);

// The attributes the instrument writes on the root of a state, after those
// the tree holds: the preset name, the cords, the controller assignments and
// the program it is at (a factory preset's number, or a user preset's file
// name; states written before it have none).
inline constexpr const char* statePresetNameAttribute = "presetName";
inline constexpr const char* stateCablesAttribute = "cables";
inline constexpr const char* stateMidiMapAttribute = "midiMap";
inline constexpr const char* stateProgramAttribute = "program";
inline constexpr const char* stateRootAttributes[] = {statePresetNameAttribute, stateCablesAttribute,
                                                      stateMidiMapAttribute, stateProgramAttribute};

// Of the other attributes of a state's root (none that this instrument
// writes; perhaps an attribute of another version's), at most this many are
// kept, each only with a name and a value no longer than these. So a state
// written after any restore keeps within maxStateAttributes, and within
// maxStateBytes: its largest (the largest patch, 1.63 MB) grows by at most
// 32 x 10.3 kB, a character taking at most ten bytes once written.
inline constexpr int maxKeptRootAttributes = 32;
inline constexpr int maxKeptAttributeNameLength = 64;
inline constexpr int maxKeptAttributeValueLength = 1024; // characters

// The part of a state's XML that the instrument understands, as a value tree
// of type `type`: of the root's attributes whose names are plain ASCII names,
// the instrument's own (stateRootAttributes) and other ones within the bounds
// above, in their order; and the "PARAM" children whose "id" is one of `ids`
// and whose "value", if they have one, a float holds (finite), each with just
// those two attributes, the value as the float it reads as; of two entries
// for one id the later one is kept, where it stands. Other elements, text,
// nested elements, unknown ids and names that are not plain are dropped, so
// that the tree, saved and read again, is the same tree.
juce::ValueTree understoodState(const juce::XmlElement& root, const juce::Identifier& type,
                                const juce::StringArray& ids);

// The strict XML check that stands in front of the framework's lenient reader: what every state
// we write contains is accepted, and each kind of damage the framework would read past is not.

#include "shell/XmlWellFormedness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST (XmlWellFormedness, AcceptsWellFormedDocumentsAndRefusesEachKindOfDamage)
{
    const std::string state = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KyvState product=\"14\" cabinetName=\"A &amp; B &lt;&#233;&#x1F600;&gt; 'x' &#1;\">"
                              "<PARAM id=\"mix\" value=\"-1.5e-3\"/></KyvState>";
    const std::vector<std::pair<std::string, bool>> cases {
        { state, true },
        { "<a/>", true },
        { "<a b='1' c = \"2\" ></a >", true },
        { "<!-- note --><?pi data?><a>text &quot; <![CDATA[<raw>&]]><b/>\xc3\xa9</a>\n<!-- end -->", true },
        { "<?xml version=\"1.1\"?><a/>", true },
        { "", false },
        { "just text", false },
        { "<a>", false },                             // not closed
        { "<a></b>", false },                         // end tag of another element
        { "<a/><b/>", false },                        // two roots
        { "<a/>text", false },                        // text after the root
        { "<a b=1/>", false },                        // unquoted value
        { "<a b=\"1/>", false },                      // unterminated value
        { "<a b=\"1\"c=\"2\"/>", false },             // attributes not separated
        { "<a b=\"<\"/>", false },
        { "<a b=\"&bogus;\"/>", false },              // unknown entity
        { "<a b=\"&amp\"/>", false },                 // reference without ';'
        { "<a b=\"&#0;\"/>", false },                 // character zero
        { "<a b=\"&#xD800;\"/>", false },             // surrogate
        { "<a b=\"&#x110000;\"/>", false },
        { "<a>&</a>", false },
        { "<a>]]></a>", false },
        { "<a>\x01</a>", false },                     // control character
        { "<a>\xed\xa0\x80</a>", false },             // encoded surrogate
        { "<a>\xc0\xaf</a>", false },                 // overlong encoding
        { "<a>\xc3</a>", false },                     // cut multi-byte character
        { "<1a/>", false },
        { "< a/>", false },
        { "<!-- a -- b --><a/>", false },
        { "<a><!-- open</a>", false },
        { "<a><![CDATA[open</a>", false },
        { "<?xml version=\"1.0\"><a/>", false },      // declaration not closed
        { "<?xml version=\"2.0\"?><a/>", false },
        { "<?xml encoding=\"UTF-8\"?><a/>", false },  // no version
        { "<?xml version=\"1.0\" encoding=\"Latin-1\"?><a/>", false },
        { "<a/><?xml version=\"1.0\"?>", false },     // declaration not first
        { "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (kyvsuite::isWellFormedXml (text), expected) << text;
}

-- Attribute map: a character's physical attributes.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { CharacterAttributes = { height = { type = "integer", byteSize = 2 } } },
  },
}

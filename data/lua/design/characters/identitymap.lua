-- Identity map: who a character is.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { CharacterIdentity = { nationality = { type = "integer", byteSize = 1 } } },
  },
}

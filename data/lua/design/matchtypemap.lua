-- Match-type map: the rules a match is played under.
-- The engine adds the types of "Data" to its data-config map at start-up; one
-- option stands in until the design data is written.

return {
  Data = {
    { MatchType = { setsToWin = { type = "integer", byteSize = 1 } } },
  },
}

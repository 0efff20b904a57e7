-- right: login
-- macro t: words ctInt ctNumeric ctDouble ctText
-- The macro names the value table of the value's type.
delete from %t where id = :id

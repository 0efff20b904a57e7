-- right: login
-- A parent of 0 is none. The schema refuses a parent in another tree and cycles.
update customtree
set name = :name, parentid = nullif(:parentid, 0), data = :data, pos = :pos
where id = :id

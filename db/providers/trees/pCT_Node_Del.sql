-- right: login
-- The node's subtree and the values of them all go with it.
delete from customtree where id = :nodeid

-- right: login
select next value for gen_customtree_treeid as treeid from rdb$database

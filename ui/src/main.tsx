// Page start: the light theme is forced, then the interface renders into #root.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { StartPage } from './start/StartPage';
import './styles/index.css';

document.documentElement.setAttribute('data-theme', 'light');

const root = document.getElementById('root');
if (root === null) throw new Error('The page has no element with id "root".');
createRoot(root).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
